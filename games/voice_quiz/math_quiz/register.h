// Registers the maths quiz's template "gameLevels/MathQuiz".
#pragma once
#include "platform/core/context.h"

namespace math_quiz {
void register_templates(engine::Registry& r);
}  // namespace math_quiz
