// Registers the meme quizzes' templates: the meme test, who is real and the reveal quiz.
#pragma once
#include "platform/core/context.h"

namespace meme_quiz {
void register_templates(engine::Registry& r);
}  // namespace meme_quiz
