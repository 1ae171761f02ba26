/*
 * Compares a control's live binding against a snapshot taken when the outermost action begins.
 * Check raises while the data source, dataset, active state, field name, bound state or current
 * record differs from the snapshot. Edit wraps the control's own Edit in two checks and adopts the
 * record that Edit starts in an empty dataset.
 */
#include "controls/KWriteTarget.h"

#include "platform/data/DataLink.h"
#include "platform/rtl/Exceptions.h"

#include <utility>

TKWriteTarget::TKWriteTarget(const TDataLink& Link, const QString& FieldName,
                             std::function<TField*()> Field)
    : FLink(Link), FFieldName(FieldName), FField(std::move(Field)) {}

void TKWriteTarget::Begin() {
    // Only the outermost action takes the snapshot; nested ones only count.
    if (FActions++ > 0)
        return;
    FDataSource = FLink.DataSource();
    FDataSet = FLink.DataSet();
    FActive = FLink.Active();
    FTakenFieldName = FFieldName;
    FBound = FField() != nullptr;
    // An unbound link records no bookmark, so its record is never compared.
    FRecord = FBound ? CurrentRecord() : TBookmark();
}

void TKWriteTarget::End() {
    --FActions;
}

TBookmark TKWriteTarget::CurrentRecord() const {
    const TDataSet* dataSet = FLink.DataSet();
    return dataSet != nullptr ? dataSet->GetBookmark() : TBookmark();
}

bool TKWriteTarget::Lost() const {
    if (FActions == 0)
        return false;
    // Only the link's own dataset is asked: the one taken may have been freed meanwhile.
    if (FLink.DataSource() != FDataSource || FLink.DataSet() != FDataSet ||
        FLink.Active() != FActive || FFieldName != FTakenFieldName ||
        (FField() != nullptr) != FBound)
        return true;
    const TDataSet* dataSet = FLink.DataSet();
    // A bound target is lost when the dataset went or its current bookmark differs from the one
    // taken; CompareBookmarks returns 0 only for equal bookmarks.
    return FBound &&
           (dataSet == nullptr || dataSet->CompareBookmarks(CurrentRecord(), FRecord) != 0);
}

void TKWriteTarget::Check() const {
    if (Lost())
        throw EDatabaseError(SKWriteTargetLost);
}

bool TKWriteTarget::Edit(const std::function<bool()>& ControlEdit) {
    Check();
    // Bound but with an empty bookmark means the empty dataset had no current record;
    // TDataSet::Edit on an empty dataset inserts, and the insert row's bookmark becomes the
    // target.
    const bool noRecord = FActions > 0 && FBound && FRecord.Empty();
    const bool editing = ControlEdit();
    if (noRecord)
        FRecord = CurrentRecord();
    Check();
    return editing;
}
