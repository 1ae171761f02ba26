#include "controls/KDBLookupListBox.h"

#include "controls/KDBLookupListBoxRows.h"
#include "platform/data/DBCtrls.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/WindowTimer.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/SysUtils.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// DrawFocusRect: a dotted frame that inverts what is under it.
void DrawFocusRect(QPainter& canvas, const QRect& rect) {
    canvas.save();
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen dots(Qt::white);
    dots.setDashPattern({1, 1});
    canvas.setPen(dots);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.restore();
}

} // namespace

// --- TKDBLookupListBox -----------------------------------------------------------------------

TKDBLookupListBox::TKDBLookupListBox(TComponent* AOwner, QWidget* parent)
    : TKDBLookupControl(AOwner, parent),
      FScrollBar(new TVerticalScrollBar(
          this, [this](int Code, int Pos) { Application->Guard([&] { WMVScroll(Code, Pos); }); })),
      FScrollTimer(new TWindowTimer(
          this, [this] { Application->Guard([this] { DragOn([this] { AutoScrollStep(); }); }); })) {
    TControlStyle style = ControlStyle();
    style.Include(csDoubleClicks);
    SetControlStyle(style);
    resize(121, height());
    SetRowCount(7);
}

void TKDBLookupListBox::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateWnd();
    SetRowCount(FRowCount);
}

void TKDBLookupListBox::SetRowCount(int Value) {
    const int rows = ClampRowCount(Value);
    SetBounds(this, x(), y(), width(), rows * LineHeight() + BorderHeight());
    // The height may not have changed, and then no resize tells the rows.
    ApplyHeight(height());
}

void TKDBLookupListBox::ApplyHeight(int Height) {
    const int rowHeight = LineHeight();
    const int border = BorderHeight();
    const int rows = RowsForHeight(Height, border, rowHeight);
    FRowCount = rows;
    if (rows != FListSourceLink->BufferCount()) {
        FListSourceLink->SetBufferCount(rows);
        RefreshFromList();
    }
    const int snapped = rows * rowHeight + border;
    if (height() != snapped)
        ResizeNow(this, QSize(width(), snapped));
}

void TKDBLookupListBox::resizeEvent(QResizeEvent* event) {
    TKDBLookupControl::resizeEvent(event);
    Application->Guard([this] { ApplyHeight(height()); });
    PlaceScrollBar();
}

void TKDBLookupListBox::CreateParams(TCreateParams& Params) {
    TKDBLookupControl::CreateParams(Params);
    if (FBorderStyle == TBorderStyle::bsSingle) {
        if (Ctl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

void TKDBLookupListBox::CreateWnd() {
    TKDBLookupControl::CreateWnd();
    RefreshScrollBar();
}

void TKDBLookupListBox::CMCtl3DChanged() {
    if (FBorderStyle == TBorderStyle::bsSingle) {
        RecreateWnd();
        SetRowCount(FRowCount);
    }
    TKDBLookupControl::CMCtl3DChanged();
}

void TKDBLookupListBox::CMFontChanged() {
    TKDBLookupControl::CMFontChanged();
    ApplyHeight(height());
}

// The list

void TKDBLookupListBox::RefreshFromList() {
    TakeShownRows();
    if (FListActive) {
        FKeyOrScrolled = !VarIsNull(FKeyValue) || !FListSourceLink->DataSet()->Bof();
    } else {
        FKeyOrScrolled = false;
        // No rows are left to drag over.
        EndDragSelect();
    }
    if (HandleAllocated()) {
        RefreshScrollBar();
        Invalidate();
    }
}

void TKDBLookupListBox::ShowKeyValue() {
    if (FListActive && !FHoldListPosition && !MoveListToKey())
        FListSourceLink->DataSet()->First();
    FSelectedText = FDisplayField != nullptr ? FDisplayField->DisplayText() : QString();
}

void TKDBLookupListBox::ResolveListFields() {
    const auto follow = [this] {
        if (FListActive)
            ShowKeyValue();
        else
            RefreshFromList();
    };
    try {
        TKDBLookupControl::ResolveListFields();
    } catch (...) {
        follow();
        throw;
    }
    follow();
}

int TKDBLookupListBox::KeyRow() {
    return VarIsNull(FKeyValue) ? -1 : RowOfKey(FKeyValue);
}

int TKDBLookupListBox::ActiveRow() const {
    return FListActive ? FListSourceLink->ActiveRecord() : 0;
}

int TKDBLookupListBox::VisibleRecords() const {
    return FListActive ? FListSourceLink->RecordCount() : 0;
}

int TKDBLookupListBox::RowOfKey(const Variant& Key) {
    const int visible = VisibleRecords();
    for (int row = 0; row < visible; ++row)
        if (VariantsEqual(RowKey(row), Key))
            return row;
    return -1;
}

Variant TKDBLookupListBox::RowKey(int Row) {
    const int active = FListSourceLink->ActiveRecord();
    FListSourceLink->SetActiveRecord(Row);
    const Variant value = FListKeyField->Value();
    FListSourceLink->SetActiveRecord(active);
    return value;
}

void TKDBLookupListBox::TakeShownRows() {
    FShownRows.clear();
    const int visible = VisibleRecords();
    if (visible == 0)
        return;
    const TDataSet* list = FListSourceLink->DataSet();
    const int active = FListSourceLink->ActiveRecord();
    for (int row = 0; row < visible; ++row) {
        FListSourceLink->SetActiveRecord(row);
        FShownRows.push_back({list->GetBookmark(), FListKeyField->Value()});
    }
    FListSourceLink->SetActiveRecord(active);
}

int TKDBLookupListBox::ShownKeyRow() const {
    if (VarIsNull(FKeyValue))
        return -1;
    for (std::size_t row = 0; row < FShownRows.size(); ++row)
        if (VariantsEqual(FShownRows[row].Key, FKeyValue))
            return int(row);
    return -1;
}

bool TKDBLookupListBox::GoToRecord(const TBookmark& Record) {
    TDataSet* list = FListSourceLink->DataSet();
    if (Record.Empty())
        return false;
    if (list->CompareBookmarks(list->GetBookmark(), Record) == 0)
        return true;
    if (!list->BookmarkValid(Record))
        return false;
    list->GotoBookmark(Record);
    return true;
}

bool TKDBLookupListBox::LeaveListEditMode() {
    TDataSet* list = FListSourceLink->DataSet();
    if (!list->Active() || list->State() == dsBrowse)
        return false;
    list->CheckBrowseMode();
    return true;
}

bool TKDBLookupListBox::MoveBeyondRows(int Target) {
    // The rows as the user saw them: leaving edit mode shows them anew.
    const std::vector<TShownRow> rows = FShownRows;
    if (rows.empty())
        return false;
    TDataSet* list = FListSourceLink->DataSet();
    const TBookmark from = list->GetBookmark();
    if (LeaveListEditMode() && !FListActive)
        return false;
    const bool up = Target < 0;
    const int edge = up ? 0 : int(rows.size()) - 1;
    // A record being inserted on the edge row goes when it is left unmodified: the next row in
    // takes its place.
    int anchor = edge;
    while (anchor >= 0 && anchor < int(rows.size()) &&
           !GoToRecord(rows[std::size_t(anchor)].Record))
        anchor += up ? 1 : -1;
    if (anchor < 0 || anchor >= int(rows.size()))
        return false;
    list->MoveBy(Target - edge);
    return list->CompareBookmarks(list->GetBookmark(), from) != 0;
}

// Choosing

void TKDBLookupListBox::ChooseCurrentRecord() {
    // An empty list has no record to choose: its key field reads Null, which would wipe the
    // bound field.
    if (FListSourceLink->RecordCount() == 0)
        return;
    FHoldListPosition = true;
    try {
        ChooseKeyValue(FListKeyField->Value());
    } catch (...) {
        FHoldListPosition = false;
        throw;
    }
    FHoldListPosition = false;
}

void TKDBLookupListBox::ChooseRowAt(int, int Y) {
    if (FShownRows.empty())
        return;
    Y = std::clamp(Y, 0, std::max(0, ClientHeight() - 1));
    // Below the last record of a list shorter than the box: the last record.
    const int row = std::min(Y / LineHeight(), int(FShownRows.size()) - 1);
    const TBookmark record = FShownRows[std::size_t(row)].Record;
    if (LeaveListEditMode()) {
        // Posting runs the other controls' handlers, which may take the list away.
        if (!IsValueEditable()) {
            EndDragSelect();
            return;
        }
        // The pointer now stands on another record: the rest of the drag would choose it.
        if (row >= int(FShownRows.size()) || !(FShownRows[std::size_t(row)].Record == record))
            EndDragSelect();
    }
    // A record being inserted there left with its edit: the record on the row now.
    if (!GoToRecord(record))
        FListSourceLink->DataSet()->MoveBy(row - ActiveRow());
    ChooseCurrentRecord();
}

// Keys

void TKDBLookupListBox::KeyDown(Word& Key, TShiftState Shift) {
    TKDBLookupControl::KeyDown(Key, Shift);
    if (Key == VK_RETURN && FKEnterJakoTab)
        Key = 0;
    if (!IsValueEditable())
        return;
    const TListMove move = KeyMove(Key, FRowCount);
    if (move.Empty())
        return;
    FSearchText.clear();
    // The move starts from the row shown chosen, wherever the cursor went unseen.
    const int keyRow = ShownKeyRow();
    const TBookmark keyRecord = keyRow >= 0 ? FShownRows[std::size_t(keyRow)].Record : TBookmark();
    if (LeaveListEditMode() && !IsValueEditable())
        return;
    TDataSet* list = FListSourceLink->DataSet();
    switch (move.Kind) {
    case TListMove::First:
        list->First();
        break;
    case TListMove::Last:
        list->Last();
        break;
    default:
        // Away from the key's row the first key only brings the key's record into view.
        if (GoToRecord(keyRecord)) {
            list->MoveBy(move.Count);
        } else {
            ShowKeyValue();
        }
        break;
    }
    ChooseCurrentRecord();
}

void TKDBLookupListBox::KeyPress(QChar& Key) {
    TKDBLookupControl::KeyPress(Key);
    if ((Key == QChar('\r') || Key == QChar('\n')) && FKEnterJakoTab) {
        Key = QChar(0);
        if (QWidget* form = GetParentForm(this))
            SelectNext(form, !KeyboardState().Contains(ssShift));
    }
    SearchByTypedChar(Key);
}

// Mouse

template <class Step> void TKDBLookupListBox::DragOn(Step&& step) {
    if (FWriteTarget->Lost()) {
        EndDragSelect();
        return;
    }
    DragStep(std::forward<Step>(step));
}

template <class Step> void TKDBLookupListBox::DragStep(Step&& step) {
    try {
        step();
    } catch (...) {
        // Ends the drag before the error display opens: the timer would fail on every tick.
        EndDragSelect();
        throw;
    }
}

void TKDBLookupListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        FSearchText.clear();
        if (!FPopupMode) {
            SetFocus();
            if (!FFocused)
                return;
        }
        if (IsValueEditable()) {
            if (Shift.Contains(ssDouble)) {
                const std::size_t row = std::size_t(std::max(0, Y / LineHeight()));
                const TDataSet* list = FListSourceLink->DataSet();
                if (row < FShownRows.size() && FShownRows[row].Record == list->GetBookmark())
                    DblClick();
            } else {
                SetMouseCapture(true);
                FDragSelecting = true;
                FWriteTarget->Begin();
                DragStep([&] { ChooseRowAt(X, Y); });
            }
        }
    }
    TKDBLookupControl::MouseDown(Button, Shift, X, Y);
}

void TKDBLookupListBox::MouseMove(TShiftState Shift, int X, int Y) {
    if (FDragSelecting)
        DragOn([&] {
            ChooseRowAt(X, Y);
            // A handler's modal box may have ended the drag with that choice.
            if (!FDragSelecting)
                return;
            FTrackY = Y;
            AutoScrollStep();
        });
    TKDBLookupControl::MouseMove(Shift, X, Y);
}

void TKDBLookupListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FDragSelecting) {
        // The release chooses the drag's last row, still for the drag's target.
        const TKWriteTarget::TAction release(*FWriteTarget);
        DragOn([&] {
            EndDragSelect();
            ChooseRowAt(X, Y);
        });
    }
    TKDBLookupControl::MouseUp(Button, Shift, X, Y);
}

void TKDBLookupListBox::AutoScrollStep() {
    const TAutoScroll step = AutoScrollAt(FTrackY, ClientHeight());
    if (step.Direction == 0) {
        StopScrollTimer();
        return;
    }
    // The rows move by one toward the mouse, as the scroll bar's arrows move them. A handler's
    // modal box, or one that took the list away, ends the drag; the scrolling must not outlive
    // it.
    if (MoveBeyondRows(step.Direction < 0 ? -1 : int(FShownRows.size())) && FDragSelecting)
        ChooseCurrentRecord();
    if (!FDragSelecting)
        return;
    FScrollTimer->Start(step.IntervalMs);
    FScrollTimerOn = true;
}

void TKDBLookupListBox::StopScrollTimer() {
    if (FScrollTimerOn) {
        FScrollTimer->Stop();
        FScrollTimerOn = false;
    }
}

void TKDBLookupListBox::EndDragSelect() {
    if (FDragSelecting) {
        StopScrollTimer();
        FDragSelecting = false;
        FWriteTarget->End();
        SetMouseCapture(false);
    }
}

// Cancel mode: the mouse, the focus or the activation goes elsewhere.

void TKDBLookupListBox::WMCancelMode() {
    EndDragSelect();
    TKDBLookupControl::WMCancelMode();
}

void TKDBLookupListBox::WMKillFocus() {
    TKDBLookupControl::WMKillFocus();
    EndDragSelect();
}

void TKDBLookupListBox::changeEvent(QEvent* event) {
    TKDBLookupControl::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !FPopupMode && !isActiveWindow())
        EndDragSelect();
}

// Scroll bar

void TKDBLookupListBox::RefreshScrollBar() {
    const TDataSet* list = FListSourceLink->DataSet();
    const int visible = int(FShownRows.size());
    const bool full = visible != 0 && visible == FRowCount;
    const TScrollBarState state = ScrollBarState(full, full && list->Bof(), full && list->Eof());
    if (FScrollBar->Max() != state.Max || FScrollBar->Position() != state.Position)
        FScrollBar->SetScrollInfo(0, state.Max, state.Position);
    // The bar takes its width from the client area, also after the border was made anew.
    TCreateParams params;
    CreateParams(params);
    QMargins margins = WindowBorder(params);
    if (state.Max != 0)
        margins.setRight(margins.right() + FScrollBar->sizeHint().width());
    setContentsMargins(margins);
    PlaceScrollBar();
}

void TKDBLookupListBox::PlaceScrollBar() {
    const QMargins margins = contentsMargins();
    FScrollBar->setGeometry(width() - margins.right(), margins.top(),
                            FScrollBar->sizeHint().width(),
                            height() - margins.top() - margins.bottom());
}

void TKDBLookupListBox::WMVScroll(int Code, int Pos) {
    FSearchText.clear();
    TDataSet* list = FListSourceLink->DataSet();
    if (list == nullptr)
        return;
    // Counted from the rows shown: the target row of a line or page move.
    const TListMove move = ScrollBarMove(Code, Pos, 0, int(FShownRows.size()));
    switch (move.Kind) {
    case TListMove::First:
        list->First();
        break;
    case TListMove::Last:
        list->Last();
        break;
    case TListMove::By:
        MoveBeyondRows(move.Count);
        break;
    case TListMove::None:
        break;
    }
}

// Painting

bool TKDBLookupListBox::UseRightToLeftAlignment() const {
    return DBUseRightToLeftAlignment(BiDiMode(), FBoundField);
}

void TKDBLookupListBox::Paint(QPainter& Canvas) {
    // The system's colours, which do not change with the box's state.
    QPalette colours = palette();
    colours.setCurrentColorGroup(QPalette::Active);
    const QFontMetrics metrics(font());
    // One measure steps the rows and places them: the font's line height.
    const int rowHeight = LineHeight();
    const int zeroWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    const int clientWidth = ClientWidth();
    // The text flags follow the reading order where the system reads right to left.
    if (SysLocale.MiddleEast && BiDiMode() != bdLeftToRight)
        Canvas.setLayoutDirection(Qt::RightToLeft);
    const QColor separator =
        ColorToQColor(Color(), colours).rgb() == ColorToQColor(clBtnFace, colours).rgb()
            ? ColorToQColor(clBtnShadow, colours)
            : ColorToQColor(clBtnFace, colours);
    // The rows are read by moving the record the fields show; they go back to the one they
    // showed.
    const int active = FListSourceLink->ActiveRecord();
    const int visible = VisibleRecords();
    const TDataSet* list = FListSourceLink->DataSet();
    FShownRows.clear();
    for (int i = 0; i < FRowCount; ++i) {
        QColor text = ColorToQColor(isEnabled() ? clWindowText : clGrayText, colours);
        QColor background = ColorToQColor(Color(), colours);
        bool framed = i == 0 && !FKeyOrScrolled;
        const QRect row(0, i * rowHeight, clientWidth, rowHeight);
        if (i < visible) {
            FListSourceLink->SetActiveRecord(i);
            FShownRows.push_back({list->GetBookmark(), FListKeyField->Value()});
            if (!VarIsNull(FKeyValue) && VariantsEqual(FShownRows.back().Key, FKeyValue)) {
                text = ColorToQColor(clHighlightText, colours);
                background = ColorToQColor(clHighlight, colours);
                framed = true;
            }
            std::vector<TColumn> columns;
            std::vector<QString> texts;
            for (const TField* field : FListFields) {
                texts.push_back(field->DisplayText());
                columns.push_back({field->DisplayWidth(), field->Alignment(),
                                   metrics.horizontalAdvance(texts.back())});
            }
            const std::vector<TCell> cells =
                RowCells(columns, zeroWidth, clientWidth, UseRightToLeftAlignment());
            for (std::size_t j = 0; j < cells.size(); ++j) {
                const TCell& cell = cells[j];
                const QRect box(cell.Left, row.top(), cell.Width, rowHeight);
                Canvas.save();
                Canvas.setClipRect(box, Qt::IntersectClip);
                Canvas.fillRect(box, background);
                Canvas.setPen(text);
                Canvas.drawText(QRect(cell.Left + cell.TextOffset, row.top(), 0x7FFF, rowHeight),
                                Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop |
                                    Qt::TextSingleLine,
                                texts[j]);
                Canvas.restore();
                if (j + 1 < columns.size()) {
                    const int x = cell.Left + cell.Width;
                    Canvas.setPen(separator);
                    Canvas.drawLine(x, row.top(), x, row.bottom());
                }
            }
        } else {
            Canvas.fillRect(row, background);
        }
        if (framed && (FFocused || FPopupMode))
            DrawFocusRect(Canvas, row);
    }
    if (visible != 0)
        FListSourceLink->SetActiveRecord(active);
}

// --- TKPopupDataList -------------------------------------------------------------------------

TKPopupDataList::TKPopupDataList(TComponent* AOwner, QWidget* parent)
    : TKDBLookupListBox(AOwner, parent) {
    // Its font and colours stay those of the control it drops from.
    setAttribute(Qt::WA_WindowPropagation);
    // A tool-tip window neither takes the activation nor shows on the taskbar.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetTabStop(false);
    // Every press is a single one.
    TControlStyle style = ControlStyle();
    style.Exclude(csDoubleClicks);
    SetControlStyle(style);
    FPopupMode = true;
    // Fitted again to the window's own border.
    RecreateWnd();
    SetRowCount(RowCount());
}

void TKPopupDataList::CreateParams(TCreateParams& Params) {
    TKDBLookupListBox::CreateParams(Params);
    Params.Style = WS_BORDER;
    Params.ExStyle = 0;
}
