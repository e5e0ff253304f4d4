// One include for the engine core.
#pragma once
#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/core/maths.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
