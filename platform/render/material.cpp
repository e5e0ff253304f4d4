// Materials and shader names.
#include "platform/render/material.h"

#include <map>

namespace engine {

// Hands out one shared Shader per name, created at first request, and builds materials on them. A
// material holds typed property values, and its blend mode and lighting are worked out from the
// shader's name, so renaming a shader can change how it draws. An unknown name is not an error
// here: it simply gets a new Shader.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Shader>> shaders;
    auto& s = shaders[name];
    if (!s) s = std::make_shared<Shader>(name);
    return s;
}

int Shader::PropertyToID(const std::string& name) {
    static std::map<std::string, int> ids;
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    // Entries are not removed, so size + 1 is unused and ids start at 1.
    int id = (int)ids.size() + 1;
    ids[name] = id;
    return id;
}

Material::Material() : Material(Shader::Find("Standard")) {}
// A null shader becomes Standard, so the name can be read. The two declared properties make
// HasProperty true before a value is set.
Material::Material(ShaderPtr s) : shader(s ? std::move(s) : Shader::Find("Standard")) {
    name = shader->name;
    DeclareProperty("_Color");
    DeclareProperty("_MainTex");
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    return std::make_shared<Material>(Shader::Find(shaderName));
}

bool Material::HasProperty(const std::string& n) const {
    return floats_.count(n) || ints_.count(n) || colors_.count(n) || textures_.count(n) || declared_.count(n);
}
float Material::GetFloat(const std::string& n) const {
    if (auto it = floats_.find(n); it != floats_.end()) return it->second;
    // Falls back to the other number type; GetInt does the same and cuts 2.7 to 2.
    if (auto it = ints_.find(n); it != ints_.end()) return (float)it->second;
    return 0;
}
int Material::GetInt(const std::string& n) const {
    if (auto it = ints_.find(n); it != ints_.end()) return it->second;
    if (auto it = floats_.find(n); it != floats_.end()) return (int)it->second;
    return 0;
}
Color Material::GetColor(const std::string& n) const {
    auto it = colors_.find(n);
    return it == colors_.end() ? Color::white() : it->second;
}
TexturePtr Material::GetTexture(const std::string& n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}

BlendMode Material::blendMode() const {
    const std::string& s = shader ? shader->name : name;
    // Tested first, so a brush name that also contains Multiply never reaches that check. An unset
    // _BlendOpValue reads as 0 and gives Additive.
    if (s.find("Brush") != std::string::npos || s.find("BlendOp") != std::string::npos) {
        int op = GetInt("_BlendOpValue");
        if (op == 2) return BlendMode::Subtract;
        return BlendMode::Additive;
    }
    if (s.find("Additive") != std::string::npos || s.find("Add") == 0) return BlendMode::Additive;
    if (s.find("Multiply") != std::string::npos) return BlendMode::Multiply;
    if (s.find("Opaque") != std::string::npos) return BlendMode::Opaque;
    return BlendMode::Alpha;
}

// Lit unless the name contains one of these words, matched by case anywhere in it; Standard is
// lit.
bool Material::lit() const {
    const std::string& s = shader ? shader->name : name;
    return s.find("Unlit") == std::string::npos && s.find("Sprites") == std::string::npos &&
           s.find("UI") == std::string::npos && s.find("Particles") == std::string::npos &&
           s.find("Skybox") == std::string::npos;
}

}  // namespace engine
