// Scene 0 ("Splash"): the loading bar, and the panel for phones the game can't run on.
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "shell/kept_services.h"
#include "shell/register.h"
#include "shell/splash.h"
#include "shell/ui_kit.h"

using namespace engine;
using kit::Anchor;
using kit::Box;

namespace {
void BuildSplashScene() {
    // The services live from the first scene on: the splash starts the pacing when its bar is full.
    BuildKeptServices();
    // One low-memory handler for the whole run, so its cooldown spans scene loads.
    if (!FindObjectOfType<LowMemoryHandler>(true)) {
        GameObject* lowMemory = GameObject::Create("LowMemoryHandler");
        lowMemory->AddComponent<LowMemoryHandler>();
        DontDestroyOnLoad(lowMemory);
    }
    MakeMainCamera(Color::Hex(0x5B7CFA));
    EventSystem::current();

    Canvas* canvas = kit::MakeCanvas("Canvas", 0);
    Transform* c = canvas->transform();
    Image* bg = kit::MakePanel("Background", c, Color::Hex(0x5B7CFA));
    kit::MakeImage("Logo", bg->transform(), Box{{0, 250}, {520, 520}}, "emoji:🎮");
    kit::MakeText("Title", bg->transform(), Box{{0, -120}, {900, 160}}, "Mini Games", 110, Color::white());
    kit::MakeImage("BarBg", bg->transform(), Box{{0, -420}, {760, 56}}, "panel", Color::white().WithAlpha(0.35f));
    Image* fill = kit::MakeImage("Fill", bg->transform(), Box{{0, -420}, {760, 56}}, "square", Color::Hex(0xFFD54F));
    fill->set_type(Image::Type::Filled);
    fill->set_fillMethod(Image::FillMethod::Horizontal);
    fill->set_fillAmount(0);

    Image* panel = kit::MakePanel("SupportedPanel", c, Color::black().WithAlpha(0.8f));
    kit::MakeCard("Card", panel->transform(), Box{{0, 0}, {900, 760}}, Color::Hex(0xFFF6E0));
    kit::MakeText("Message", panel->transform(), Box{{0, 130}, {800, 380}},
                  "Sorry, this phone doesn't have enough memory to run the game.", 58, Color::Hex(0x2D2A32));
    GameObject* splashGo = GameObject::Create("Splash");
    auto* guard = splashGo->AddComponent<CheckOneGbDevice>();
    Ref<CheckOneGbDevice> g = guard;
    kit::MakeButton("Quit", panel->transform(), Box{{0, -220}, {420, 150}}, "Quit",
                    [g] {
                        if (g) g->yesQuit();
                    },
                    Color::Hex(0xEB5757), 64);
    panel->gameObject()->SetActive(false);
    guard->supportedPanel = panel->gameObject();
    guard->gb = {fill->gameObject()};
    // The services' panels (age question, consent) sit above every scene canvas: on an unsupported phone
    // they would cover the only button left.
    if (GameObject* services = GameObject::Find("Services"))
        for (const char* canvas : {"ServicesCanvas", "BlockingCanvas"})
            if (Transform* panels = services->transform()->Find(canvas)) guard->gb.push_back(panels->gameObject());
    auto* splash = splashGo->AddComponent<Splash>();
    splash->fillbar = fill;
    splash->splashTime = 2;
}
}  // namespace

MG_STARTUP void RegisterSplashScene(Registry& r) { r.AddScene(0, "Splash", BuildSplashScene); }
