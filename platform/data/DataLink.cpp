/*
 * Base link between a consumer and a data source. It mirrors the source's state into active and
 * editing flags and keeps a window of bufferCount_ rows starting at firstRecord_. DataEvent is the
 * single entry point: deUpdateState goes to UpdateState, which may fire ActiveChanged and
 * EditingChanged, and every other event is dropped while inactive. The default notifications
 * funnel LayoutChanged and DataSetScrolled into DataSetChanged and then into
 * RecordChanged(nullptr), so a subclass that overrides only RecordChanged still hears of every
 * change.
 */
#include "platform/data/DataLink.h"

#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/gui/Classes.h"

#include <algorithm>
#include <exception>
#include <utility>

TDataLink::~TDataLink() {
    // The overrides are gone: leave without ActiveChanged or EditingChanged.
    active_ = editing_ = false;
    if (dataSource_)
        dataSource_->RemoveDataLink(this);
}

void TDataLink::Detach() {
    // The fixed flag is lifted only for this call, so SetDataSource(nullptr) cannot raise
    // SDataSourceChange, and it is restored after.
    const bool fixed = std::exchange(dataSourceFixed_, false);
    SetDataSource(nullptr);
    dataSourceFixed_ = fixed;
}

void TDataLink::SetDataSource(TDataSource* dataSource) {
    if (dataSource == dataSource_)
        return;
    // Raises before anything is removed, so a refused change leaves the old source attached.
    if (dataSourceFixed_)
        DatabaseError(SDataSourceChange);
    if (dataSource_)
        dataSource_->RemoveDataLink(this);
    if (dataSource)
        dataSource->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    UpdateState();
}

void TDataLink::UpdateState() {
    // State is read through a lambda and read again later, because ActiveChanged may change the
    // source's state.
    const auto state = [this] { return dataSource_ ? dataSource_->State() : dsInactive; };
    // A link that fails as it turns active or inactive still takes the editing state, so it never
    // edits a dataset that went; the failure passes on after.
    std::exception_ptr failure;
    const bool active = state() != dsInactive;
    if (active != active_) {
        active_ = active;
        // Turning active or inactive resets the window; on activation UpdateRange clamps it around
        // the cursor at once.
        firstRecord_ = 0;
        if (active)
            UpdateRange();
        try {
            ActiveChanged();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    const TDataSetState now = state();
    // Read-only links never edit; for example, dsEdit with readOnly_ set gives false.
    const bool editing = (now == dsEdit || now == dsInsert || now == dsSetKey) && !readOnly_;
    if (editing != editing_) {
        editing_ = editing;
        try {
            EditingChanged();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Both notifications have run by now; only the first failure is passed on.
    if (failure)
        std::rethrow_exception(failure);
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_)
        dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    // While set, field and record changes that the subclass's own write sets off are not echoed
    // back to RecordChanged.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

bool TDataLink::ExecuteAction(TBasicAction* action) {
    // Returns false, doing nothing, without an action, a data source or an action that handles it.
    if (!action || !dataSource_ || !action->HandlesTarget(dataSource_))
        return false;
    action->ExecuteTarget(dataSource_);
    return true;
}

bool TDataLink::UpdateAction(TBasicAction* action) {
    if (!action || !dataSource_ || !action->HandlesTarget(dataSource_))
        return false;
    action->UpdateTarget(dataSource_);
    return true;
}

// The record window

bool TDataLink::InSetKey() const {
    return dataSource_ && dataSource_->State() == dsSetKey;
}

int TDataLink::FirstRecord() const {
    const TDataSet* dataSet = DataSet();
    // Example: bufferCount_ 5, cursor 7, 20 rows in view: low is 3 and high is min(7, 15) = 7, so
    // a firstRecord_ of 0 becomes 3 and one of 10 becomes 7; the cursor always stays inside the
    // window.
    if (!active_ || !dataSet || InSetKey())
        return 0;
    const int cursor = dataSet->CursorRecord();
    if (cursor < 0)
        return 0;
    const int low = std::max(0, cursor - bufferCount_ + 1);
    const int high = std::min(cursor, std::max(0, dataSet->ViewCount() - bufferCount_));
    return std::clamp(firstRecord_, low, high);
}

void TDataLink::UpdateRange() {
    firstRecord_ = FirstRecord();
}

void TDataLink::SetBufferCount(int count) {
    // The window is never smaller than one row, even for zero or negative counts.
    bufferCount_ = std::max(count, 1);
    UpdateRange();
}

int TDataLink::RecordCount() const {
    const TDataSet* dataSet = DataSet();
    if (!active_ || !dataSet)
        return 0;
    // Set-key mode shows a single key row.
    if (InSetKey())
        return 1;
    // Example: 20 rows, first 17, buffer 5 gives 3 rows; the result stays between 0 and
    // bufferCount_.
    return std::clamp(dataSet->ViewCount() - FirstRecord(), 0, bufferCount_);
}

int TDataLink::ActiveRecord() const {
    const TDataSet* dataSet = DataSet();
    if (!active_ || !dataSet || InSetKey() || dataSet->ShownRecord() < 0)
        return 0;
    // The shown record relative to the window's first row.
    return dataSet->ShownRecord() - FirstRecord();
}

void TDataLink::SetActiveRecord(int row) {
    TDataSet* dataSet = DataSet();
    if (active_ && dataSet && !InSetKey())
        dataSet->SetShownRecord(FirstRecord() + row);
}

// Notifications

void TDataLink::LayoutChanged() {
    // Layout changes are handled as a dataset change unless overridden.
    DataSetChanged();
}

void TDataLink::RecordChanged(TField*) {}

void TDataLink::DataSetChanged() {
    RecordChanged(nullptr);
}

void TDataLink::DataSetScrolled(int) {
    DataSetChanged();
}

void TDataLink::FocusControl(TField*&) {}

void TDataLink::DataEvent(TDataEvent event, const TDataEventInfo& info) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!active_)
        return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        // Writes the link makes itself during UpdateRecord are not shown back to it.
        if (!updating_)
            RecordChanged(info.Field);
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
        // The window is recomputed before dispatch; a scroll reports how far it moved, for example
        // firstRecord_ 3 to 5 gives DataSetScrolled(2).
        const int before = firstRecord_;
        UpdateRange();
        if (event == deDataSetChange)
            DataSetChanged();
        else if (event == deDataSetScroll)
            DataSetScrolled(firstRecord_ - before);
        else
            LayoutChanged();
        break;
    }
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        // The field is passed by reference, so an override can set it to null to mark the focus
        // request as taken.
        FocusControl(*info.FocusField);
        break;
    default:
        break;
    }
}
