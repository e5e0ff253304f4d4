// Everything of the tween library in one include.
#pragma once
#include "platform/tween/ease.h"
#include "platform/tween/itween.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_components.h"
#include "platform/tween/spline.h"
