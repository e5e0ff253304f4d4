// InputField (also TMP_InputField): editable text with a caret and a selection; typed from keys or from code.
#pragma once
#include "platform/ui/selectable.h"

namespace engine {

// Positions count characters (code points) of text. The caret is the selection's focus end; a
// typed string replaces the selection. Focus comes from a press on the field or
// ActivateInputField; while focused the field takes typed text and editing keys from the
// input system. There is no on-screen keyboard.
class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name,
                             EmailAddress, Password, Pin, Custom };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    const std::string& text() const { return text_; }
    void set_text(const std::string& s);  // notifies onValueChanged when it changes
    void SetTextWithoutNotify(const std::string& s);
    int caretPosition() const { return focus_; }
    void set_caretPosition(int p);
    int stringPosition() const { return focus_; }
    void set_stringPosition(int p) { set_caretPosition(p); }
    int selectionAnchorPosition() const { return anchor_; }
    void set_selectionAnchorPosition(int p);
    int selectionFocusPosition() const { return focus_; }
    void set_selectionFocusPosition(int p);
    int characterLimit() const { return limit_; }
    void set_characterLimit(int n);
    ContentType contentType() const { return contentType_; }
    void set_contentType(ContentType t) { contentType_ = t; UpdateLabel(); }
    LineType lineType() const { return lineType_; }
    void set_lineType(LineType t) { lineType_ = t; }
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    bool readOnly = false;
    bool onFocusSelectAll = false;
    char asteriskChar = '*';
    Text* textComponent() const { return textComponent_.get(); }
    void set_textComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void set_placeholder(Graphic* g) { placeholder_ = g; UpdateLabel(); }
    float caretBlinkRate = 0.85f;
    float caretWidth = 3;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    Color selectionColor{0.66f, 0.81f, 1, 0.75f};

    UnityEvent<std::string> onValueChanged;
    UnityEvent<std::string> onEndEdit;
    UnityEvent<std::string> onSubmit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    void Select() { ActivateInputField(); }

    // Editing from code, as typing does it.
    void AppendText(const std::string& s);  // inserts at the caret, replacing the selection
    void InsertText(const std::string& s) { AppendText(s); }
    void ProcessKey(KeyCode k, bool shift = false, bool ctrl = false);
    void SelectAll();
    void MoveTextEnd(bool shift);
    void MoveTextStart(bool shift);
    bool hasSelection() const { return anchor_ != focus_; }
    std::string selectedText() const;

    void Awake() override;
    void Update() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnDisable() override;

    // The caret and selection are drawn by the text component (behind/after its glyphs).
    void PaintDecorations(Painter& p, const WidgetSpace& space, const Text& label, Color multiplier);

private:
    int length() const;
    void Replace(int from, int to, const std::string& s);  // in code points, then notifies
    void DeleteSelection();
    std::string Filter(const std::string& s) const;
    void UpdateLabel();
    void Changed();
    std::string text_;
    int anchor_ = 0, focus_ = 0;
    int limit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    double blinkStart_ = 0;
};
using TMP_InputField = InputField;

}  // namespace engine
