// Materials: a shader name, a colour, a main texture and named float/int/colour/texture properties.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/render/painter.h"
#include "platform/render/texture.h"

namespace engine {

// Shaders are names; the software pipeline reads a few of them:
//   names containing "Additive" blend additively, "Multiply" multiply, "Unlit"/"Sprites" skip lighting;
//   a float/int "_BlendOpValue" of 2 subtracts (masks being restored), 0 adds (Erase brushes),
//   which applies only when the name contains "Brush" or "BlendOp".
class Shader {
public:
    explicit Shader(std::string n) : name(std::move(n)) {}
    static std::shared_ptr<Shader> Find(const std::string& name);
    static int PropertyToID(const std::string& name);
    std::string name;
};
using ShaderPtr = std::shared_ptr<Shader>;

class Material {
public:
    Material();
    explicit Material(ShaderPtr shader);
    explicit Material(const std::string& shaderName) : Material(Shader::Find(shaderName)) {}
    Material(const Material& o) = default;
    Material& operator=(const Material& o) = default;
    static std::shared_ptr<Material> Create(const std::string& shaderName = "Standard");
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    std::string name;
    ShaderPtr shader;
    int renderQueue = -1;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void set_color(Color c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureScale{1, 1}, mainTextureOffset{0, 0};

    bool HasProperty(const std::string& n) const;
    void SetFloat(const std::string& n, float v) { floats_[n] = v; }
    float GetFloat(const std::string& n) const;     // 0 when unset
    void SetInt(const std::string& n, int v) { ints_[n] = v; }
    int GetInt(const std::string& n) const;         // 0 when unset (falls back to a float of that name)
    void SetColor(const std::string& n, Color c) { colors_[n] = c; }
    Color GetColor(const std::string& n) const;     // white when unset
    void SetTexture(const std::string& n, TexturePtr t) { textures_[n] = std::move(t); }
    TexturePtr GetTexture(const std::string& n) const;  // null when unset
    void SetVector(const std::string& n, Color v) { SetColor(n, v); }
    Color GetVector(const std::string& n) const { return GetColor(n); }
    // Declares a property as present (shaders "have" their properties before any is set).
    void DeclareProperty(const std::string& n) { declared_[n] = true; }

    // What the software pipeline makes of the shader and its properties.
    BlendMode blendMode() const;
    bool lit() const;

private:
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, Color> colors_;
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, bool> declared_;
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
