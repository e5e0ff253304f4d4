// InputField editing (caret, selection, limits, content types), focus and caret drawing.
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/render/fonts.h"

namespace engine {

namespace {
// Positions in this file are indices into the decoded vector, not bytes. Text is decoded before it
// is indexed or cut, so a multi-byte character is never split.
std::vector<char32_t> Chars(const std::string& s) { return fonts::Decode(s); }
// Encodes the half-open range [from, to). The end is clamped to the vector, so the default means
// up to the end, and an empty range gives an empty string.
std::string Join(const std::vector<char32_t>& cps, size_t from = 0, size_t to = std::string::npos) {
    std::string out;
    to = std::min(to, cps.size());
    for (size_t i = from; i < to; ++i) out += fonts::Encode(cps[i]);
    return out;
}
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Hit testing on a press gets no painter passed in, so one shared instance serves its layout and
// measuring calls.
Painter& Measurer() {
    static NullPainter p;
    return p;
}
}  // namespace

// Decodes the whole text on each call, so the cost grows with the text; ProcessKey keeps the
// result in a local.
int InputField::length() const { return (int)Chars(text_).size(); }

void InputField::Awake() {
    Selectable::Awake();
    // The back link lets the label find the field whose caret and selection it has to draw.
    // set_textComponent makes the same link for a label assigned later.
    if (Text* t = textComponent_.get()) t->caretOwner_ = this;
    UpdateLabel();
}

void InputField::set_textComponent(Text* t) {
    textComponent_ = t;
    if (t) t->caretOwner_ = this;
    UpdateLabel();
}

// Applies the character limit but not the content type rules; those are checked in Filter, which
// AppendText runs. Caret and anchor keep their places unless the new text is shorter, when they
// move back to its end.
void InputField::SetTextWithoutNotify(const std::string& s) {
    auto cps = Chars(s);
    if (limit_ > 0 && (int)cps.size() > limit_) cps.resize(limit_);
    text_ = Join(cps);
    int n = (int)cps.size();
    anchor_ = std::min(anchor_, n);
    focus_ = std::min(focus_, n);
    UpdateLabel();
}

void InputField::set_text(const std::string& s) {
    // The copy is taken first so the event fires just for a real change. Setting the same text
    // again still refreshes the label but notifies nobody.
    std::string before = text_;
    SetTextWithoutNotify(s);
    if (text_ != before) onValueChanged.Dispatch(this, "onValueChanged", text_);
}

void InputField::set_caretPosition(int p) {
    p = Mathf::Clamp(p, 0, length());
    // Both ends move together, which drops any selection. Restarting the blink makes the caret
    // visible straight after the move.
    anchor_ = focus_ = p;
    blinkStart_ = Time::unscaledTime();
}
void InputField::set_selectionAnchorPosition(int p) { anchor_ = Mathf::Clamp(p, 0, length()); }
void InputField::set_selectionFocusPosition(int p) {
    focus_ = Mathf::Clamp(p, 0, length());
    blinkStart_ = Time::unscaledTime();
}
void InputField::set_characterLimit(int n) {
    // Zero means no limit, and negative values become zero. Shortening existing text goes through
    // set_text, so listeners hear about the cut.
    limit_ = std::max(0, n);
    if (limit_ > 0 && length() > limit_) set_text(text_);
}

std::string InputField::selectedText() const {
    auto cps = Chars(text_);
    int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    return Join(cps, a, b);
}

void InputField::SelectAll() {
    anchor_ = 0;
    focus_ = length();
}
void InputField::MoveTextEnd(bool shift) {
    focus_ = length();
    // With shift the anchor stays behind, so the move extends the selection; without it the
    // selection collapses at the new caret.
    if (!shift) anchor_ = focus_;
}
void InputField::MoveTextStart(bool shift) {
    focus_ = 0;
    if (!shift) anchor_ = focus_;
}

// Returns the characters of s that the content type accepts at the current selection. It changes
// nothing itself; AppendText passes the result to Replace.
std::string InputField::Filter(const std::string& s) const {
    auto cps = Chars(s);
    auto cur = Chars(text_);
    int selFrom = std::min(anchor_, focus_), selTo = std::max(anchor_, focus_);
    // What the text looks like around the insertion point, for the sign and decimal-point rules.
    bool hasPoint = false;
    // Characters inside the selection are skipped because the typed text will replace them. With
    // "1.5" fully selected, a new point is allowed.
    for (int i = 0; i < (int)cur.size(); ++i)
        if ((i < selFrom || i >= selTo) && cur[i] == '.') hasPoint = true;
    bool hasMinus = !cur.empty() && selFrom > 0 && cur[0] == '-';
    std::vector<char32_t> out;
    for (char32_t c : cps) {
        // Dropping the carriage return turns a "\r\n" pair into a single newline, which the next
        // test then removes in a single-line field.
        if (c == '\r') continue;
        if (c == '\n' && !multiLine()) continue;
        if (c < 32 && c != '\n' && c != '\t') continue;
        // The index this character would get in the final text, counting those accepted so far.
        // Typing "5-" at the start puts the minus at index 1, so a number field rejects it.
        int at = selFrom + (int)out.size();
        bool ok = true;
        switch (contentType_) {
            case ContentType::IntegerNumber:
                ok = IsDigit(c) || (c == '-' && at == 0 && !hasMinus);
                break;
            case ContentType::DecimalNumber:
                ok = IsDigit(c) || (c == '-' && at == 0 && !hasMinus) || (c == '.' && !hasPoint);
                // Remembered within the same string too: typing "1.2.3" into an empty decimal
                // field yields "1.23".
                if (c == '.') hasPoint = true;
                break;
            case ContentType::Pin: ok = IsDigit(c); break;
            case ContentType::Alphanumeric: ok = IsDigit(c) || IsLetter(c); break;
            // Code points above 127 all pass, so accented and non-Latin letters work, but so do
            // non-letters in that range.
            case ContentType::Name: ok = IsLetter(c) || c == ' ' || c == '\'' || c > 127; break;
            case ContentType::EmailAddress:
                ok = IsDigit(c) || IsLetter(c) || std::u32string(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string::npos;
                break;
            // Standard, Autocorrected, Password and Custom add no rule beyond the control
            // character checks above.
            default: break;
        }
        if (c == '-' && ok) hasMinus = true;
        if (ok) out.push_back(c);
    }
    return Join(out);
}

// The common path for typing and deleting. Out-of-range bounds are clamped, with to never below
// from, so the range cannot be reversed.
void InputField::Replace(int from, int to, const std::string& s) {
    auto cps = Chars(text_);
    from = Mathf::Clamp(from, 0, (int)cps.size());
    to = Mathf::Clamp(to, from, (int)cps.size());
    auto ins = Chars(s);
    if (limit_ > 0) {
        // Room is counted after the replaced part is gone. With limit 5, text "abcd" and two
        // characters selected, room is 5 - (4 - 2) = 3, and longer input is cut to its first three
        // characters.
        int room = limit_ - ((int)cps.size() - (to - from));
        if (room < (int)ins.size()) ins.resize(std::max(0, room));
    }
    std::vector<char32_t> next(cps.begin(), cps.begin() + from);
    next.insert(next.end(), ins.begin(), ins.end());
    next.insert(next.end(), cps.begin() + to, cps.end());
    std::string before = text_;
    text_ = Join(next);
    // The caret lands after what was really inserted, so a cut insertion does not push it too far.
    anchor_ = focus_ = from + (int)ins.size();
    blinkStart_ = Time::unscaledTime();
    UpdateLabel();
    // Sent last, so a handler that reads the field sees the new text, caret and label.
    if (text_ != before) onValueChanged.Dispatch(this, "onValueChanged", text_);
}

void InputField::DeleteSelection() {
    int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    Replace(a, b, "");
}

void InputField::AppendText(const std::string& s) {
    if (readOnly) return;
    std::string f = Filter(s);
    if (f.empty() && !hasSelection()) return;
    // Input that is rejected completely leaves the selection untouched instead of deleting it.
    if (f.empty()) return;
    Replace(std::min(anchor_, focus_), std::max(anchor_, focus_), f);
}

void InputField::ProcessKey(KeyCode k, bool shift, bool ctrl) {
    int n = length();
    // Shared by the navigation keys: clamps to the text, keeps the anchor when shift is held, and
    // restarts the blink.
    auto move = [&](int to) {
        focus_ = Mathf::Clamp(to, 0, n);
        if (!shift) anchor_ = focus_;
        blinkStart_ = Time::unscaledTime();
    };
    switch (k) {
        case KeyCode::Backspace:
            if (readOnly) return;
            if (hasSelection()) DeleteSelection();
            else if (focus_ > 0) Replace(focus_ - 1, focus_, "");
            return;
        case KeyCode::Delete:
            if (readOnly) return;
            if (hasSelection()) DeleteSelection();
            else if (focus_ < n) Replace(focus_, focus_ + 1, "");
            return;
        case KeyCode::LeftArrow:
            // Without shift, an arrow key first collapses a selection to its near edge and does
            // not step further. With 2 to 5 selected, left goes to 2 and right to 5.
            if (hasSelection() && !shift) move(std::min(anchor_, focus_));
            else move(focus_ - 1);
            return;
        case KeyCode::RightArrow:
            if (hasSelection() && !shift) move(std::max(anchor_, focus_));
            else move(focus_ + 1);
            return;
        case KeyCode::Home: move(0); return;
        case KeyCode::End: move(n); return;
        case KeyCode::UpArrow:
        case KeyCode::DownArrow: {
            if (!multiLine()) {
                // A single line has no row above or below, so up goes to the start and down to the
                // end.
                move(k == KeyCode::UpArrow ? 0 : n);
                return;
            }
            auto cps = Chars(text_);
            int lineStart = focus_;
            while (lineStart > 0 && cps[lineStart - 1] != '\n') --lineStart;
            // Up and down work on lines separated by '\n' in the text, not on wrapped rows, and
            // the column is a character count rather than a horizontal position.
            int col = focus_ - lineStart;
            if (k == KeyCode::UpArrow) {
                if (lineStart == 0) return move(0);
                int prevStart = lineStart - 1;
                while (prevStart > 0 && cps[prevStart - 1] != '\n') --prevStart;
                // The column is capped at the end of a shorter line. In "ab\ncde" with the caret
                // at 5, lineStart is 3 and col is 2, so the caret goes to min(0 + 2, 2) = 2, after
                // the "b".
                move(std::min(prevStart + col, lineStart - 1));
            } else {
                int next = focus_;
                while (next < n && cps[next] != '\n') ++next;
                if (next >= n) return move(n);
                int nextEnd = next + 1;
                while (nextEnd < n && cps[nextEnd] != '\n') ++nextEnd;
                // The same cap going down: in "abcd\nx\n" from caret 3, next is 4 and nextEnd is
                // 6, so min(8, 6) puts the caret after the "x".
                move(std::min(next + 1 + col, nextEnd));
            }
            return;
        }
        case KeyCode::Return:
            if (lineType_ == LineType::MultiLineNewline && !readOnly) {
                AppendText("\n");
            } else {
                // onSubmit goes out before focus is dropped, so listeners get it ahead of
                // onEndEdit.
                onSubmit.Dispatch(this, "onSubmit", text_);
                DeactivateInputField();
            }
            return;
        // Leaving with Escape keeps the edited text and still sends onEndEdit.
        case KeyCode::Escape: DeactivateInputField(); return;
        case KeyCode::A:
            if (ctrl) SelectAll();
            return;
        case KeyCode::Tab:
            if (multiLine()) AppendText("\t");
            return;
        default: return;
    }
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled()) return;
    if (!focused_) {
        // Set before the event system is told, so a nested call through OnSelect does not restart
        // the blink or select everything again.
        focused_ = true;
        blinkStart_ = Time::unscaledTime();
        if (onFocusSelectAll) SelectAll();
    }
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first so that a nested call, for instance through OnDeselect, returns at once and
    // onEndEdit is sent once per focus.
    focused_ = false;
    anchor_ = focus_;
    onEndEdit.Dispatch(this, "onEndEdit", text_);
    // Checked so that a selection already moved to another object is not wiped.
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}
void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}
void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling a focused field ends the edit, so onEndEdit fires here too.
    DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) {
        Selectable::OnPointerDown(e);
        return;
    }
    Selectable::OnPointerDown(e);
    ActivateInputField();
    // Caret at the pressed character: the nearest boundary on the nearest laid-out line.
    Text* label = textComponent_.get();
    RectTransform* rt = label ? label->rectTransform() : nullptr;
    Vector2 local;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position, nullptr, local)) {
        // With no label, or when the point cannot be converted, the caret falls back to the end of
        // the text.
        set_caretPosition(length());
        return;
    }
    Rect r = rt->rect();
    TextStyle st = label->style(label->resolvedFontSize());
    TextLayout lay = Measurer().LayoutText(label->text(), st, st.wrap ? r.width : 0);
    if (lay.lines.empty()) return set_caretPosition(0);
    float lineH = lay.lineHeight * st.lineSpacing;
    // The anchor value encodes a 3 by 3 grid: a / 3 is the row (top, middle, bottom) and a % 3 the
    // column (left, centre, right). Value 4 is centred both ways.
    int a = static_cast<int>(label->alignment());
    float total = lineH * (float)lay.lines.size();
    float top = a / 3 == 0 ? r.yMax() : (a / 3 == 1 ? r.center().y + total / 2 : r.y + total);
    int line = Mathf::Clamp((int)std::floor((top - local.y) / std::max(1.f, lineH)), 0, (int)lay.lines.size() - 1);
    // Code point where each line starts in the label text.
    auto all = Chars(label->text());
    int start = 0;
    for (int i = 0; i < line; ++i) {
        start += (int)Chars(lay.lines[i]).size();
        while (start < (int)all.size() && (all[start] == ' ' || all[start] == '\n')) ++start;
    }
    auto lc = Chars(lay.lines[line]);
    float w = lay.widths[line];
    float left = a % 3 == 0 ? r.x : (a % 3 == 1 ? r.center().x - w / 2 : r.xMax() - w);
    int best = 0;
    float bestD = 1e30f;
    // Tries each boundary, including the one after the last character, by measuring the text
    // before it. On a tie the earlier boundary wins.
    for (int i = 0; i <= (int)lc.size(); ++i) {
        float x = left + Measurer().MeasureText(Join(lc, 0, i), st, 0).x;
        float d = std::fabs(x - local.x);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    set_caretPosition(start + best);
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::Update() {
    if (!focused_ || readOnly) return;
    Context* ctx = Context::current();
    InputSystem* in = ctx ? ctx->FindSystem<InputSystem>() : nullptr;
    if (!in) return;
    // Typed text goes in before the keys are handled, so a Return pressed in the same frame
    // submits it as well.
    if (!in->text().empty()) AppendText(in->text());
    bool shift = in->keyHeld(KeyCode::LeftShift) || in->keyHeld(KeyCode::RightShift);
    bool ctrl = in->keyHeld(KeyCode::LeftControl) || in->keyHeld(KeyCode::RightControl);
    static const KeyCode keys[] = {KeyCode::Backspace, KeyCode::Delete,    KeyCode::LeftArrow, KeyCode::RightArrow,
                                   KeyCode::UpArrow,   KeyCode::DownArrow, KeyCode::Home,      KeyCode::End,
                                   KeyCode::Return,    KeyCode::Escape,    KeyCode::A,         KeyCode::Tab};
    for (KeyCode k : keys) {
        if (!in->keyDown(k)) continue;
        if (k == KeyCode::A && !ctrl) continue;  // typed letters arrive as text
        if (k == KeyCode::Tab && !multiLine()) continue;
        ProcessKey(k, shift, ctrl);
        // Return and Escape can end the edit; keys later in the list must not act on a field that
        // has lost focus.
        if (!focused_) break;
    }
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) {
        // One mask character per code point, so caret positions in the real text also fit the
        // shown text.
        if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
            t->set_text(std::string((size_t)length(), asteriskChar));
        else
            t->set_text(text_);
    }
    // Depends on the text alone: the placeholder stays visible in a focused field until something
    // is entered.
    if (Graphic* ph = placeholder_.get()) ph->set_enabled(text_.empty());
}

void InputField::PaintDecorations(Painter& p, const WidgetSpace& space, const Text& label, Color multiplier) {
    if (!focused_) return;
    RectTransform* rt = label.rectTransform();
    if (!rt) return;
    Rect local = rt->rect();
    float k = space.scale();
    Vector2 origin = space.Apply({local.x, local.y});
    Rect r{origin.x, origin.y, local.width * k, local.height * k};
    if (!space.axisAligned()) r = space.ApplyRect(local);
    // Here the layout is done in screen points, so the font size is scaled by k; OnPointerDown
    // does the same sums in unscaled local units.
    TextStyle st = label.style(label.resolvedFontSize() * k);
    const std::string& shown = label.text();
    TextLayout lay = p.LayoutText(shown, st, st.wrap ? r.width : 0);
    // An empty field may lay out to no lines; one blank line gives the caret a place to stand.
    if (lay.lines.empty()) lay.lines.push_back(""), lay.widths.push_back(0);
    if (lay.lineHeight <= 0) lay.lineHeight = fonts::LineHeight(st.size);
    float lineH = lay.lineHeight * st.lineSpacing;
    int a = static_cast<int>(label.alignment());
    float total = lineH * (float)lay.lines.size();
    float top = a / 3 == 0 ? r.yMax() : (a / 3 == 1 ? r.center().y + total / 2 : r.y + total);
    auto all = Chars(shown);
    // Line starts in code points of the shown text.
    std::vector<int> starts;
    int pos = 0;
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        if (i > 0)
            while (pos < (int)all.size() && (all[pos] == ' ' || all[pos] == '\n')) ++pos;
        starts.push_back(pos);
        pos += (int)Chars(lay.lines[i]).size();
    }
    // Finds the last line starting at or before cp, then measures up to it. A position among the
    // characters skipped at a break is clamped to the end of its line.
    auto place = [&](int cp, int& line, float& x) {
        line = 0;
        for (size_t i = 0; i < starts.size(); ++i)
            if (cp >= starts[i]) line = (int)i;
        auto lc = Chars(lay.lines[line]);
        int col = Mathf::Clamp(cp - starts[line], 0, (int)lc.size());
        float w = lay.widths.empty() ? 0 : lay.widths[line];
        float left = a % 3 == 0 ? r.x : (a % 3 == 1 ? r.center().x - w / 2 : r.xMax() - w);
        x = left + p.MeasureText(Join(lc, 0, col), st, 0).x;
    };
    int from = std::min(anchor_, focus_), to = std::max(anchor_, focus_);
    if (from != to) {
        int l0, l1;
        float x0, x1;
        place(from, l0, x0);
        place(to, l1, x1);
        Color sc = selectionColor * multiplier;
        for (int l = l0; l <= l1; ++l) {
            float w = lay.widths.empty() ? 0 : lay.widths[l];
            float left = a % 3 == 0 ? r.x : (a % 3 == 1 ? r.center().x - w / 2 : r.xMax() - w);
            // The first line starts at the selection's start and the last ends at its end; lines
            // between them are covered over their full text width.
            float xa = l == l0 ? x0 : left, xb = l == l1 ? x1 : left + w;
            float y = top - lineH * (float)(l + 1);
            p.FillRect({xa, y, std::max(0.f, xb - xa), lineH}, sc);
        }
        // The caret is drawn just when nothing is selected.
        return;
    }
    // The rate is in blinks per second: 0.85 gives a period of about 1.18 s, with the caret shown
    // for the first half. A rate of zero or less keeps it steadily visible.
    float period = caretBlinkRate > 0 ? 1 / caretBlinkRate : 0;
    if (period > 0 && std::fmod(Time::unscaledTime() - blinkStart_, period) > period / 2) return;
    int line;
    float x;
    place(focus_, line, x);
    float y = top - lineH * (float)(line + 1);
    // The scale factor is held at 0.5 or more, so on a small canvas a caret of width 3 is still
    // 1.5 points wide.
    p.FillRect({x, y, caretWidth * std::max(k, 0.5f), lineH}, caretColor * multiplier);
}

}  // namespace engine
