// The live camera background: count, permission, device choice, feed start, per-frame orientation, release.
#include "shell/common/camera_background.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"

using namespace engine;

namespace {
// Puts a device camera's feed on a raw image and takes it down again. CameraSetting runs
// SwitchCamera as a routine on enable and on resume: it waits for permission, polls for devices,
// then opens and starts one, while _isSwitching bars a second start. Update copies new frames
// through CopyFeedFrame and follows the feed's rotation, mirroring and aspect, and Release undoes
// the enable steps. CameraAccess does a plainer version in Start and Update. The builders at the
// end assemble the widgets that carry the picture.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// seenVersion holds the feed version last copied, so an unchanged feed costs no copy; an empty
// texture is still made and filled when the versions match. A size change resizes the same texture
// object, so an image already showing it keeps a valid picture.
bool CopyFeedFrame(const WebCamTexture& feed, TexturePtr& into, unsigned& seenVersion) {
    if (feed.version() == seenVersion && into) return false;
    const int w = feed.width(), h = feed.height();
    if (!into) into = Texture::Create(w, h);
    else if (into->width() != w || into->height() != h) into->Resize(w, h);
    const auto& src = feed.pixels();
    auto& dst = into->mutablePixels();
    // Copying only between buffers of equal length keeps std::copy inside the destination.
    if (src.size() == dst.size()) std::copy(src.begin(), src.end(), dst.begin());
    seenVersion = feed.version();
    return true;
}

// ---- CameraSetting ----
bool CameraSetting::IsPermissionGranted() { return Permissions::HasUserAuthorizedPermission(Permissions::Camera); }

void CameraSetting::OnEnable() {
    if (Camera* cam = Camera::main()) {
        _default_color = cam->backgroundColor;
        cam->backgroundColor = Color{0, 0, 0, 1};
    }
    // A missing key reads as 0, so the first enable stores 1. The count rises before permission is
    // known, so refused starts count too.
    int n = Prefs::GetInt("CameraPermission", 0) + 1;
    index = n;
    Prefs::SetInt("CameraPermission", n);
    Debug::Log(Str("CameraPermission", Prefs::GetInt("CameraPermission", 0)));

    if (!m_RawImage) m_RawImage = GetComponent<RawImage>();
    // Nothing is drawn until the feed runs.
    if (m_RawImage) m_RawImage->set_enabled(false);
    MakeRawImageFullScreen();
    // EnvelopeParent makes the picture cover its parent at the feed's ratio, letting the excess
    // run over the edges instead of leaving bars.
    if (imageFitter) imageFitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    StartCoroutine(SwitchCamera());
}

void CameraSetting::MakeRawImageFullScreen() {
    if (m_RawImage) {
        RectTransform* rt = m_RawImage->rectTransform();
        if (rt) {
            // Anchors at 0 and 1 with zero offsets tie the image to its parent's edges, whatever
            // the parent's size.
            rt->set_anchorMin({0, 0});
            rt->set_anchorMax({1, 1});
            rt->set_pivot({0.5f, 0.5f});
            rt->set_offsetMin({0, 0});
            rt->set_offsetMax({0, 0});
            rt->set_localScale({1, 1, 1});
        }
    }
    if (imageParent) imageParent->set_localScale({1, 1, 1});
}

// May be called with no feed running. Afterwards tex is empty, which Update and the start wait in
// SwitchCamera both test for.
void CameraSetting::StopAndCleanupTexture() {
    if (tex) {
        if (tex->isPlaying()) tex->Stop();
        tex.reset();
    }
}

// Ends either on the grant or when the wait runs out and does not say which, so the caller has to
// ask IsPermissionGranted again.
Routine CameraSetting::RequestPermissionIfNeeded() {
    if (IsPermissionGranted()) co_return;
    Permissions::RequestUserPermission(Permissions::Camera);
    float waited = 0;
    while (!IsPermissionGranted() && waited < permissionTimeoutSeconds) {
        co_await NextFrame();
        waited += Time::deltaTime();
    }
}

// Each exit past this guard clears _isSwitching; if one did not, later starts and pause events
// would be ignored until the next Release.
Routine CameraSetting::SwitchCamera() {
    if (_isSwitching) co_return;
    _isSwitching = true;
    StopAndCleanupTexture();

    co_await RequestPermissionIfNeeded();
    if (!IsPermissionGranted()) {
        for (auto& o : _env)
            if (o) o->SetActive(true);
        Debug::LogWarning("Camera permission denied; cannot start camera.");
        _isSwitching = false;
        gameObject()->SetActive(false);  // runs the disable steps and ends this routine
        co_return;
    }
    // The backdrops go as soon as permission is held, before a device is found, so they stay
    // hidden when the poll below finds none.
    for (auto& o : _env)
        if (o) o->SetActive(false);

    std::vector<WebCamDevice> devices;
    // The first look is immediate. With the defaults, 5 s at 0.25 s steps gives twenty polls
    // before giving up.
    for (float waited = 0; waited < devicePollTimeoutSeconds; waited += devicePollInterval) {
        devices = WebCamTexture::devices();
        if (!devices.empty()) break;
        co_await Wait(devicePollInterval);
    }
    if (devices.empty()) {
        Debug::LogWarning("No devices cameras found (after permission).");
        _isSwitching = false;
        co_return;
    }

    // The first front camera wins. Without one, a negative preferred index becomes 0 and one too
    // large becomes the last: among three back cameras, 5 gives 2.
    int chosen = -1;
    for (int i = 0; i < (int)devices.size(); ++i)
        if (devices[i].isFrontFacing) { chosen = i; break; }
    if (chosen < 0) chosen = preferredCameraIndex < 0 ? 0 : std::min(preferredCameraIndex, (int)devices.size() - 1);
    activeCameraDevice = devices[chosen];
    Debug::Log(Str("Using camera [", chosen, "]: ", activeCameraDevice.name, " (front=",
                   TrueFalse(activeCameraDevice.isFrontFacing), ")"));

    // Checked before the feed is opened, so no camera is started when there is no image to show
    // it.
    if (!m_RawImage) {
        Debug::LogWarning("RawImage not found. Please assign a RawImage component to display the camera.");
        _isSwitching = false;
        co_return;
    }

    tex = std::make_unique<WebCamTexture>(activeCameraDevice.name, requestedWidth, requestedHeight, requestedFPS);
    tex->Play();
    // Version 0 and an empty picture make the next copy build a new texture instead of reusing the
    // last feed's.
    copiedVersion_ = 0;
    picture_.reset();
    CopyFeedFrame(*tex, picture_, copiedVersion_);
    m_RawImage->set_texture(picture_);
    m_RawImage->set_enabled(true);
    m_RawImage->set_color(Color{1, 1, 1, 1});

    float startWait = 0;
    // Waits half a second at most, in unscaled time so that a stopped game clock cannot hold it
    // up. tex is tested again after each frame because StopAndCleanupTexture can empty it
    // meanwhile.
    while (tex && !tex->didUpdateThisFrame() && startWait < 0.5f) {
        startWait += Time::unscaledDeltaTime();
        co_await NextFrame();
    }
    if (!tex || !tex->isPlaying()) {
        Debug::LogWarning("Camera texture failed to start.");
        _isSwitching = false;
        co_return;
    }
    // The feed's size can change once frames arrive, so the picture is brought up to date before
    // SetNativeSize reads its size.
    CopyFeedFrame(*tex, picture_, copiedVersion_);
    m_RawImage->SetNativeSize();
    Debug::Log(Str("Camera started: ", activeCameraDevice.name, " (", tex->width(), "x", tex->height(),
                   ") frontFacing=", TrueFalse(activeCameraDevice.isFrontFacing)));
    _isSwitching = false;
}

void CameraSetting::Update() {
    if (!tex) return;
    // Until the feed is at least 100 wide or delivers a frame, its size and angle are not applied.
    if (tex->width() < 100 && !tex->didUpdateThisFrame()) return;
    if (CopyFeedFrame(*tex, picture_, copiedVersion_) && m_RawImage && m_RawImage->texture() != picture_)
        m_RawImage->set_texture(picture_);
    // The sign is reversed to counter the feed's angle: 90 gives z = -90.
    rotationVector.z = -(float)tex->videoRotationAngle();
    if (m_RawImage) m_RawImage->transform()->set_localEulerAngles(rotationVector);
    // The lower bound of 1 avoids dividing by a zero height; 1920 by 1080 gives about 1.78.
    if (imageFitter) imageFitter->aspectRatio = (float)tex->width() / (float)std::max(tex->height(), 1);
    // fixedRect starts at 1 with height -1, so the picture is sampled upside down, which undoes a
    // vertically mirrored feed.
    if (m_RawImage) m_RawImage->set_uvRect(tex->videoVerticallyMirrored() ? fixedRect : defaultRect);
    // The left-right flip for a front camera sits on the parent, so it stays apart from the
    // image's own rotation.
    if (imageParent) imageParent->set_localScale(activeCameraDevice.isFrontFacing ? fixedScale : defaultScale);
}

// Called from both OnDisable and OnDestroy, so it may run twice: the second pass writes the same
// colour and finds no feed to stop.
void CameraSetting::Release() {
    if (Camera* cam = Camera::main()) cam->backgroundColor = _default_color;
    StopAndCleanupTexture();
    _isSwitching = false;
}

void CameraSetting::OnDisable() { Release(); }

void CameraSetting::OnDestroy() {
    Release();
    // The picture goes with its component.
    if (m_RawImage && m_RawImage->texture() == picture_) m_RawImage->set_texture(nullptr);
    picture_.reset();
}

// During a start both events are ignored and the routine runs on. Otherwise a pause lets go of the
// device and a resume opens it anew, without passing through OnEnable, so the stored count does
// not change.
void CameraSetting::OnApplicationPause(bool paused) {
    if (_isSwitching) return;
    if (paused) {
        Debug::Log("Camera_01");
        StopAndCleanupTexture();
    } else {
        Debug::Log("Camera_02");
        StartCoroutine(SwitchCamera());
    }
}

// ---- CameraAccess ----
void CameraAccess::Start() {
    // Kept so that OnDestroy can put back what the image showed before the feed.
    if (backGround) defaultBackground = backGround->texture();
    auto devices = WebCamTexture::devices();
    if (devices.empty()) {
        Debug::Log("CameraAccess: no camera found");
        return;
    }
    for (auto& d : devices)
        if (d.isFrontFacing) {
            // A later front camera replaces an earlier one.
            backCam = std::make_unique<WebCamTexture>(d.name, Screen::width(), Screen::height());
            Debug::Log(Str("Screen width: ", Screen::width(), " , Screen height: ", Screen::height()));
        }
    // With no front camera camAvaliabe stays false, which keeps Update idle.
    if (!backCam) return;
    backCam->Play();
    CopyFeedFrame(*backCam, picture_, copiedVersion_);
    if (backGround) backGround->set_texture(picture_);
    camAvaliabe = true;
}

void CameraAccess::Update() {
    if (!camAvaliabe || !backCam) return;
    CopyFeedFrame(*backCam, picture_, copiedVersion_);
    Debug::Log(Str("backCam width: ", backCam->width(), " , backCam height: ", backCam->height()));
    if (fit) fit->aspectRatio = (float)backCam->width() / (float)backCam->height();
    if (backGround) {
        // A mirrored feed is undone here with a y scale of -1, where CameraSetting turns the uv
        // rect over instead.
        backGround->transform()->set_localScale({1, backCam->videoVerticallyMirrored() ? -1.f : 1.f, 1});
        backGround->transform()->set_localEulerAngles({0, 0, -(float)backCam->videoRotationAngle()});
    }
}

void CameraAccess::OnDestroy() {
    if (backCam) backCam->Stop();
    backCam.reset();
    // The old texture returns only if the image still shows this picture, so one set by other code
    // is left alone.
    if (backGround && backGround->texture() == picture_) backGround->set_texture(defaultBackground);
    picture_.reset();
    camAvaliabe = false;
}

// ---- builders ----
GameObject* MakeLiveCameraPicture(Transform* parent, std::vector<GameObject*> backdrops) {
    GameObject* face = CreateWidget("CameraFace", parent);
    static_cast<RectTransform*>(face->transform())->Stretch();
    // Inactive while it is put together, so OnEnable first runs with the image, the fitter and
    // _env in place.
    face->SetActive(false);
    auto* picture = face->AddComponent<RawImage>();
    picture->set_raycastTarget(false);
    auto* live = face->AddComponent<CameraSetting>();
    live->m_RawImage = picture;
    live->imageFitter = face->AddComponent<AspectRatioFitter>();
    for (GameObject* b : backdrops) live->_env.emplace_back(b);
    return face;
}

GameObject* MakeLiveCameraWindow(Transform* parent, const kit::Box& box) {
    Image* frame = kit::MakeImage("CameraWindow", parent, box, "panel", Color::white());
    frame->set_raycastTarget(false);
    GameObject* inner = CreateWidget("Inset", frame->transform());
    auto* rt = static_cast<RectTransform*>(inner->transform());
    rt->Stretch();
    rt->set_offsetMin({10, 10});
    rt->set_offsetMax({-10, -10});
    inner->AddComponent<RectMask2D>();  // the picture covers the window and is cut to it
    GameObject* picture = MakeLiveCameraPicture(inner->transform(), {});
    picture->SetActive(true);  // lives while the frame is shown
    frame->gameObject()->SetActive(false);
    return frame->gameObject();
}

GameObject* MakeCameraButton(Transform* parent, const kit::Box& box, std::function<void()> onClick) {
    Image* back = kit::MakeImage("CameraBtn", parent, box, "circle", Color::white().WithAlpha(0.9f));
    auto* b = back->gameObject()->AddComponent<Button>();
    b->set_targetGraphic(back);
    b->onClick.AddListener(std::move(onClick));
    // The icon takes 68% of the shorter side: a 100 by 80 box gets a 54.4 square. It ignores
    // raycasts, leaving the click to the round graphic behind it.
    float icon = std::min(box.size.x, box.size.y) * 0.68f;
    kit::MakeImage("Icon", back->transform(), kit::Box{.size = {icon, icon}}, "emoji:📷")->set_raycastTarget(false);
    return back->gameObject();
}
