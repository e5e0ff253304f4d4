// Tween shortcuts over transforms: moves, rotations, scales, punches, shakes, jumps, paths and look-at.
#pragma once
#include <vector>

#include "platform/tween/tween.h"

namespace engine {

// Fast: each angle takes the short way round (at most 180 degrees); FastBeyond360: the raw angle difference.
enum class RotateMode { Fast, FastBeyond360 };
enum class PathType { Linear, CatmullRom };

// A missing transform makes no tween: the handle is empty and a warning names the call.
Tween DOMove(Transform* t, Vector3 end, float duration);
Tween DOMoveX(Transform* t, float end, float duration);
Tween DOMoveY(Transform* t, float end, float duration);
Tween DOMoveZ(Transform* t, float end, float duration);
Tween DOLocalMove(Transform* t, Vector3 end, float duration);
Tween DOLocalMoveX(Transform* t, float end, float duration);
Tween DOLocalMoveY(Transform* t, float end, float duration);
Tween DOLocalMoveZ(Transform* t, float end, float duration);

Tween DORotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform* t, Quaternion end, float duration);
Tween DOLocalRotateQuaternion(Transform* t, Quaternion end, float duration);
Tween DOLookAt(Transform* t, Vector3 towards, float duration, Vector3 up = Vector3::up());

Tween DOScale(Transform* t, Vector3 end, float duration);
Tween DOScale(Transform* t, float end, float duration);
Tween DOScaleX(Transform* t, float end, float duration);
Tween DOScaleY(Transform* t, float end, float duration);
Tween DOScaleZ(Transform* t, float end, float duration);

// Punches swing about the start value and come back to it; elasticity 0..1 is how far back past it they swing.
Tween DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Shakes jump between random offsets (about vibrato a second) and end back on the start value;
// randomness (0..180 degrees) is how far each jump may turn from the opposite of the last one.
Tween DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool snapping = false, bool fadeOut = true);
Tween DOShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);
Tween DOShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);

// Jumps: the end is reached along the ground while y hops numJumps times, jumpPower high.
Tween DOJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);

// Paths start at the current position and pass through every point at an even speed.
Tween DOPath(Transform* t, std::vector<Vector3> points, float duration, PathType type = PathType::Linear);
Tween DOLocalPath(Transform* t, std::vector<Vector3> points, float duration, PathType type = PathType::Linear);

// The transform's own tweens (those made with it as the target).
int DOKill(Transform* t, bool complete = false);
int DOPause(Transform* t);
int DOPlay(Transform* t);

}  // namespace engine
