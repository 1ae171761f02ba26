/*
 * Bridges Qt's widget events to component-style virtual handlers and their On* callbacks, each
 * handler run inside Application->Guard. A window is made on first need (polish, paint, mouse
 * press, ClientRect) by CreateWnd, which asks CreateParams for styles and turns them into content
 * margins that PaintBorder then fills with frames. Painting, mouse coordinates and ClientRect all
 * work inside those margins, with the client's top-left as origin. FEntered and FFocusMoved pair
 * Enter and Exit, and FClicking joins a left press to its release to make a Click.
 */
#include "platform/gui/CustomControl.h"

#include "platform/gui/Application.h"
#include "platform/gui/CancelMode.h"
#include "platform/gui/Forms.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The focus changes with the active window or a pop-up menu, not from one control to another.
bool WindowChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Other buttons return false, and the press or release is then passed to no handler.
bool MouseButton(Qt::MouseButton qtButton, TMouseButton& button) {
    switch (qtButton) {
    case Qt::LeftButton:
        button = mbLeft;
        return true;
    case Qt::RightButton:
        button = mbRight;
        return true;
    case Qt::MiddleButton:
        button = mbMiddle;
        return true;
    default:
        return false;
    }
}

} // namespace

// One pixel for WS_BORDER and two for WS_EX_CLIENTEDGE on every side: both together give margins
// of 3, the depth PaintBorder draws.
QMargins WindowBorder(const TCreateParams& Params) {
    int width = 0;
    if (Params.Style & WS_BORDER)
        width += 1;
    if (Params.ExStyle & WS_EX_CLIENTEDGE)
        width += 2;
    return {width, width, width, width};
}

TCustomControl::TCustomControl(TComponent* AOwner, QWidget* parent)
    : QWidget(parent), TComponent(AOwner) {
    setFocusPolicy(Qt::TabFocus);
    // The mouse moving over the control is reported with no button held, too.
    setMouseTracking(true);
}

void TCustomControl::SetControlStyle(TControlStyle Value) {
    FControlStyle = Value;
    // With csOpaque Qt does not clear the background first, and paintEvent skips its own fill as
    // well.
    setAttribute(Qt::WA_OpaquePaintEvent, Value.Contains(csOpaque));
}

TColor TCustomControl::Color() const {
    // Asks each TCustomControl parent in turn; the first parent of another kind ends the chain
    // with clBtnFace.
    if (FParentColor) {
        if (const auto* parent = dynamic_cast<const TCustomControl*>(parentWidget()))
            return parent->Color();
        return clBtnFace; // the colour of forms
    }
    return FColor;
}

void TCustomControl::SetColor(TColor Value) {
    FColor = Value;
    // An explicit colour stops following the parent.
    FParentColor = false;
    update();
}

void TCustomControl::SetParentColor(bool Value) {
    FParentColor = Value;
    update();
}

void TCustomControl::SetCtl3D(bool Value) {
    // An unchanged value calls no CMCtl3DChanged.
    if (Value == FCtl3D)
        return;
    FCtl3D = Value;
    CMCtl3DChanged();
}

void TCustomControl::SetBiDiMode(TBiDiMode Value) {
    if (Value == FBiDiMode)
        return;
    FBiDiMode = Value;
    CMBiDiModeChanged();
}

bool TCustomControl::TabStop() const {
    return (focusPolicy() & Qt::TabFocus) != 0;
}

void TCustomControl::SetTabStop(bool Value) {
    // Never ClickFocus: a click takes the focus only when the control asks for it.
    setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus);
}

bool TCustomControl::CanFocus() const {
    return ::CanFocus(this);
}

void TCustomControl::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

bool TCustomControl::MouseCapture() const {
    return QWidget::mouseGrabber() == this;
}

void TCustomControl::SetMouseCapture(bool Value) {
    // Grabs on every true; on false it releases only a grab this control holds.
    if (Value)
        grabMouse();
    else if (MouseCapture())
        releaseMouse();
}

QRect TCustomControl::ClientRect() const {
    // The window is made first, so the margins from CreateParams are in place before the client
    // size is taken.
    const_cast<TCustomControl*>(this)->HandleNeeded();
    return QRect(QPoint(0, 0), contentsRect().size());
}

void TCustomControl::HandleNeeded() {
    if (!FHandleAllocated) {
        // Set before CreateWnd, so a HandleNeeded reached from inside CreateParams does not start
        // a second creation.
        FHandleAllocated = true;
        CreateWnd();
    }
}

void TCustomControl::RecreateWnd() {
    // Without a window nothing is done: the next HandleNeeded builds it from the current
    // parameters.
    if (FHandleAllocated) {
        CreateWnd();
        update();
    }
}

void TCustomControl::CreateParams(TCreateParams&) {}

void TCustomControl::CreateWnd() {
    // Each CreateParams starts from empty styles, so a style it drops also drops its margin and
    // frame.
    FParams = {};
    CreateParams(FParams);
    setContentsMargins(WindowBorder(FParams));
}

void TCustomControl::Paint(QPainter&) {}

void TCustomControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TCustomControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TCustomControl::KeyDown(Word& Key, TShiftState Shift) {
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TCustomControl::KeyUp(Word& Key, TShiftState Shift) {
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TCustomControl::KeyPress(QChar& Key) {
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TCustomControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TCustomControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TCustomControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TCustomControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

void TCustomControl::WMKeyDown(Word& Key, TShiftState Shift) {
    KeyDown(Key, Shift);
}

void TCustomControl::WMSetFocus() {
    // Enter fires once per focus gained from another control; focus that comes with window
    // activation or a pop-up menu is ignored.
    if (FEntered || !FFocusMoved)
        return;
    FEntered = true;
    DoEnter();
}

void TCustomControl::WMKillFocus() {
    // Exit fires only after an Enter and only when focus leaves for another control, keeping the
    // two in pairs.
    if (!FEntered || !FFocusMoved)
        return;
    FEntered = false;
    DoExit();
}

void TCustomControl::WMCancelMode() {
    // A cancelled mode ends the pending click, so the next release raises no Click, and lets go of
    // the mouse.
    FClicking = false;
    SetMouseCapture(false);
}

void TCustomControl::CMEnabledChanged() {}

void TCustomControl::CMFontChanged() {}

void TCustomControl::CMCtl3DChanged() {}

void TCustomControl::CMBiDiModeChanged() {}

bool TCustomControl::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event); // nothing of the control runs after its deletion
    // A handler of any event (a key, the mouse, the focus, a call queued for later) may show a
    // modal box, whose loop would free the window under the control and Qt's code.
    const TDeletionHold hold(window());
    // The cancel-mode event is consumed here and never reaches QWidget.
    if (event->type() == CancelModeEvent()) {
        Application->Guard([this] { WMCancelMode(); });
        return true;
    }
    // Polish comes before the first show, so the window and its margins exist by the time the
    // widget is laid out.
    if (event->type() == QEvent::Polish)
        HandleNeeded();
    return QWidget::event(event);
}

void TCustomControl::paintEvent(QPaintEvent*) {
    HandleNeeded();
    QPainter painter(this);
    // Fills the whole rectangle, border included, with Color(), possibly the parent's.
    if (!FControlStyle.Contains(csOpaque))
        painter.fillRect(rect(), ColorToQColor(Color(), palette()));
    PaintBorder(painter);
    // Paint works in client coordinates: the origin is moved to the client's top-left and drawing
    // is clipped to it, so it cannot cover the border.
    const QRect client = contentsRect();
    painter.setClipRect(client);
    painter.translate(client.topLeft());
    painter.setFont(font());
    Application->Guard([&] { Paint(painter); });
}

void TCustomControl::PaintBorder(QPainter& painter) const {
    const QPalette& colours = palette();
    QRect edge = rect();
    // Each frame draws one-pixel lines on the edge and then shrinks it by one, so later frames
    // nest inside earlier ones.
    const auto frame = [&](const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
        edge.adjust(1, 1, -1, -1);
    };
    // The black border is outermost; the two sunken lines come inside it, matching WindowBorder's
    // margins of 1 plus 2.
    if (FParams.Style & WS_BORDER)
        frame(Qt::black, Qt::black);
    if (FParams.ExStyle & WS_EX_CLIENTEDGE) {
        // Sunken: the shadow above and left, the light below and right, two lines deep.
        frame(colours.color(QPalette::Dark), colours.color(QPalette::Light));
        frame(colours.color(QPalette::Shadow), colours.color(QPalette::Midlight));
    }
}

void TCustomControl::keyPressEvent(QKeyEvent* event) {
    // The form's DialogKey sees the key first; when it returns true the control hears nothing.
    if (auto* form = qobject_cast<TForm*>(window()); form != nullptr && form->DialogKey(event))
        return;
    // The key-down part goes through WMKeyDown and the character part to KeyPress; the last
    // callback does nothing.
    SplitKeyPress(
        this, event, [this](Word& Key, TShiftState Shift) { WMKeyDown(Key, Shift); },
        [this](QChar& Key) { KeyPress(Key); }, [](QKeyEvent*) {});
}

void TCustomControl::keyReleaseEvent(QKeyEvent* event) {
    // The key is handed over by reference, yet whatever KeyUp sets it to is not used afterwards.
    Word key = VirtualKey(Qt::Key(event->key()), event->modifiers());
    const TShiftState shift = ShiftState(event->modifiers());
    Application->Guard([&] { KeyUp(key, shift); });
}

void TCustomControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Taken before WMSetFocus reads it, so a window or pop-up change raises no Enter.
    FFocusMoved = !WindowChange(event->reason());
    Application->Guard([this] { WMSetFocus(); });
}

void TCustomControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    FFocusMoved = !WindowChange(event->reason());
    Application->Guard([this] { WMKillFocus(); });
}

QPoint TCustomControl::ClientPoint(const QMouseEvent* event) const {
    // Client coordinates: with margins of 3, a press at widget point (10,10) reaches handlers as
    // (7,7).
    return event->position().toPoint() - contentsRect().topLeft();
}

void TCustomControl::RaiseMouseDown(QMouseEvent* event, bool doubleClick) {
    TMouseButton button;
    if (!MouseButton(event->button(), button))
        return;
    TShiftState shift = ShiftState(event->modifiers(), event->buttons());
    if (doubleClick)
        shift.Include(ssDouble);
    if (button == mbLeft)
        FClicking = FControlStyle.Contains(csClickEvents);
    const QPoint at = ClientPoint(event);
    Application->Guard([&] { MouseDown(button, shift, at.x(), at.y()); });
}

void TCustomControl::mousePressEvent(QMouseEvent* event) {
    HandleNeeded();
    RaiseMouseDown(event, false);
}

void TCustomControl::mouseDoubleClickEvent(QMouseEvent* event) {
    HandleNeeded();
    // Without double clicks the second press is a press like the first.
    RaiseMouseDown(event, FControlStyle.Contains(csDoubleClicks));
}

void TCustomControl::mouseMoveEvent(QMouseEvent* event) {
    const TShiftState shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint at = ClientPoint(event);
    Application->Guard([&] { MouseMove(shift, at.x(), at.y()); });
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* event) {
    TMouseButton button;
    if (!MouseButton(event->button(), button))
        return;
    const TShiftState shift = ShiftState(event->modifiers(), event->buttons());
    const QPoint at = ClientPoint(event);
    // A Click needs a left release inside the client after such a press: pressed at (5,5) and
    // released at (-3,5), outside, no Click fires.
    const bool click = button == mbLeft && FClicking && ClientRect().contains(at);
    if (button == mbLeft)
        FClicking = false;
    Application->Guard([&] {
        if (click)
            Click();
        // Click runs before MouseUp, both inside the same guard.
        MouseUp(button, shift, at.x(), at.y());
    });
}

void TCustomControl::changeEvent(QEvent* event) {
    // Qt's handling runs first, so the new enabled state or font is already in place when the
    // handler reads it.
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        Application->Guard([this] { CMEnabledChanged(); });
        break;
    case QEvent::FontChange:
        Application->Guard([this] { CMFontChanged(); });
        break;
    default:
        break;
    }
}
