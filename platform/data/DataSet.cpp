/*
 * Dataset core that owns its fields and a cursor (recNo_, bof_, eof_) and runs a state machine,
 * while stored records are read and written through the Internal* calls. Editing and inserting
 * buffer the row in editValues_, set-key mode buffers key values in keyValues_, and Post writes
 * the buffer back through InternalPost. Calculated values come from OnCalcFields, with reads and
 * writes redirected to a scratch buffer while it runs. Every change goes out through DataEvent to
 * the data sources. While controls are disabled, only state changes go out, as
 * deDisabledStateChange; EnableControls then sends a state update and a data or layout change, and
 * frees the fields retired meanwhile.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DBConsts.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <utility>

namespace {

// Runs its callable when the scope ends, also when an exception leaves it.
template <class F> class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

// Field and definition names match regardless of case.
bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The kinds held in the record store: these are copied into the edit buffer and mark the record
// modified when set.
bool IsStoredKind(TFieldKind kind) {
    return kind == fkData || kind == fkInternalCalc;
}

template <class T> bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Bookmarks are numbered for the whole program, so one dataset's are never another's.
std::uint64_t lastBookmark = 0;

} // namespace

void TFieldDefs::Add(const QString& name, TFieldType dataType, int size) {
    // Names are not checked here; Find returns the first match.
    defs_.push_back({name, dataType, size});
}

const TFieldDef* TFieldDefs::Find(const QString& name) const {
    for (const TFieldDef& def : defs_)
        if (SameName(def.Name, name))
            return &def;
    return nullptr;
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
    Destroying();
    DetachDataSources();
}

void TDataSet::DestroyingDataSet() {
    Destroying();
    DetachDataSources();
    // Links are detached before closing, so none of them hears the close.
    Close();
}

void TDataSet::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Retired fields are cleared too, since links may still read them.
    for (const auto* list : {&fields_, &retiredFields_})
        for (const auto& field : *list)
            if (field->lookupDataSet_ == component)
                field->lookupDataSet_ = nullptr;
}

void TDataSet::AddDataSource(TDataSource* dataSource) {
    dataSources_.push_back(dataSource);
    // The dataset is set before UpdateState so the source takes this dataset's state.
    dataSource->dataSet_ = this;
    dataSource->UpdateState();
}

void TDataSet::RemoveDataSource(TDataSource* dataSource) {
    // Cleared before UpdateState, so the source sees no dataset and turns inactive.
    dataSource->dataSet_ = nullptr;
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), dataSource),
                       dataSources_.end());
    dataSource->UpdateState();
}

// Only on the way out, where no failure can pass on: a link that fails as it is let go of (a
// detail that drops a record it could not save) is let go of all the same.
void TDataSet::DetachDataSources() {
    // Each pass erases the source before its UpdateState can fail, so the loop always ends.
    while (!dataSources_.empty()) {
        try {
            RemoveDataSource(dataSources_.back());
        } catch (...) {
        }
    }
}

// Fields

TField& TDataSet::AddField(const QString& fieldName, TFieldType dataType, int size,
                           TFieldKind fieldKind) {
    CheckInactive();
    // Duplicate check ignores case, as FindField does.
    if (FindField(fieldName))
        DatabaseError(Format(SDuplicateFieldName, {fieldName}), this);
    fields_.push_back(MakeField(fieldName, dataType, size, fieldKind));
    return *fields_.back();
}

std::shared_ptr<TField> TDataSet::MakeField(const QString& fieldName, TFieldType dataType, int size,
                                            TFieldKind fieldKind) {
    // A field's index is its position in fields_ when made; editValues_, keyValues_ and the calc
    // buffers are indexed by it.
    return std::make_shared<TField>(this, int(fields_.size()), fieldName, dataType, size,
                                    fieldKind);
}

TField* TDataSet::FindField(const QString& fieldName) const {
    for (const auto& field : fields_)
        if (SameName(field->FieldName(), fieldName))
            return field.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& fieldName) const {
    if (TField* field = FindField(fieldName))
        return field;
    // DatabaseError does not return here, so a missing name never yields null.
    DatabaseError(Format(SFieldNotFound, {fieldName}), this);
}

void TDataSet::GetFieldList(std::vector<TField*>& list, const QString& fieldNames) const {
    // Splits on semicolons and trims each name; for example "A; B;" gives A and B, while an empty
    // segment as in "A;;B" raises for the empty name.
    qsizetype pos = 0;
    while (pos < fieldNames.size()) {
        qsizetype end = fieldNames.indexOf(u';', pos);
        if (end < 0)
            end = fieldNames.size();
        list.push_back(FieldByName(Trim(fieldNames.mid(pos, end - pos))));
        pos = end + 1;
    }
}

void TDataSet::BindFields() {
    for (const auto& field : fields_) {
        const QString& name = field->FieldName();
        if (field->FieldKind() == fkData) {
            const TFieldDef* def = fieldDefs_.Find(name);
            // A data field must have a definition of the same name and type.
            if (!def)
                DatabaseError(Format(SFieldNotFound, {name}), this);
            if (def->DataType != field->DataType())
                DatabaseError(Format(SFieldTypeMismatch, {name, FieldTypeName(field->DataType()),
                                                          FieldTypeName(def->DataType)}),
                              this);
        } else if (field->FieldKind() == fkLookup) {
            if (field->KeyFields().isEmpty() || !field->LookupDataSet() ||
                field->LookupKeyFields().isEmpty() || field->LookupResultField().isEmpty())
                DatabaseError(Format(SLookupInfoError, {name}), this);
            // The key field name is resolved as a single field and raises when absent.
            FieldByName(field->KeyFields());
        }
    }
}

void TDataSet::DestroyFields() {
    // Data links may still hold the fields while the controls are disabled: they live on,
    // without the dataset, until the controls are enabled and the links have looked again.
    const bool keep = ControlsDisabled() && !ComponentState().Contains(csDestroying);
    for (auto& field : fields_) {
        field->dataSet_ = nullptr;
        // Kept fields move to retiredFields_; the others are released here.
        if (keep)
            retiredFields_.push_back(std::move(field));
    }
    fields_.clear();
    defaultFields_ = false;
}

// Opening and closing

void TDataSet::SetActive(bool active) {
    if (active)
        Open();
    else
        Close();
}

void TDataSet::Open() {
    if (Active())
        return;
    // With no fields declared, one data field is made per definition and marked as default, so
    // closing removes them again.
    if (fields_.empty()) {
        for (int i = 0; i < fieldDefs_.Count(); ++i) {
            const TFieldDef& def = fieldDefs_[i];
            fields_.push_back(MakeField(def.Name, def.DataType, def.Size, fkData));
        }
        defaultFields_ = true;
    }
    try {
        BindFields();
        InternalOpen();
    } catch (...) {
        if (defaultFields_)
            DestroyFields();
        throw;
    }
    const int count = InternalRecordCount();
    // An empty dataset opens with no current record and at both ends.
    recNo_ = count > 0 ? 0 : -1;
    bof_ = true;
    eof_ = count == 0;
    try {
        SetState(dsBrowse);
    } catch (...) {
        // A data link failed on the opening: the dataset closes again. The closing completes
        // even when a link fails on it too; the first failure is the one to pass on.
        try {
            Close();
        } catch (...) {
        }
        throw;
    }
}

void TDataSet::Close() {
    if (!Active())
        return;
    // The cleanup runs even when a link fails on the state change, so the dataset always ends
    // closed with its buffers empty.
    const ScopeExit cleanUp([this] {
        InternalClose();
        editValues_.clear();
        keyValues_.clear();
        keyAssigned_.clear();
        recNo_ = -1;
        bof_ = eof_ = true;
        if (defaultFields_)
            DestroyFields();
    });
    SetState(dsInactive);
}

void TDataSet::CheckActive() const {
    if (state_ == dsInactive)
        DatabaseError(SDataSetClosed, this);
}

void TDataSet::CheckInactive() const {
    if (state_ != dsInactive)
        DatabaseError(SDataSetOpen, this);
}

void TDataSet::SetState(TDataSetState state) {
    if (state_ == state)
        return;
    // A flip between open and closed while disabled is remembered, so EnableControls sends a
    // layout change.
    if (ControlsDisabled() && (state_ == dsInactive) != (state == dsInactive))
        openChangedWhileDisabled_ = true;
    state_ = state;
    // Every state change drops the modified mark.
    modified_ = false;
    DataEvent(deUpdateState);
}

// Moving

void TDataSet::First() {
    // Pending edits are posted or cancelled before moving.
    CheckBrowseMode();
    const int count = InternalRecordCount();
    recNo_ = count > 0 ? 0 : -1;
    bof_ = true;
    eof_ = count == 0;
    DataEvent(deDataSetChange);
}

void TDataSet::Last() {
    CheckBrowseMode();
    const int count = InternalRecordCount();
    recNo_ = count - 1;
    eof_ = true;
    // On an empty dataset recNo_ becomes -1 and both ends are set.
    bof_ = count == 0;
    DataEvent(deDataSetChange);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    // Moving forward at the end, back at the start, or by zero changes nothing and sends no event.
    if (!((distance > 0 && !eof_) || (distance < 0 && !bof_)))
        return 0;
    bof_ = eof_ = false;
    const int last = InternalRecordCount() - 1;
    const int from = recNo_;
    // Computed in 64 bits, so large distances cannot overflow.
    const qint64 target = qint64(recNo_) + distance;
    // Example: at record 8 of 10 with distance 5 the target is 13, so the cursor stops at 9, eof_
    // is set and 1 is returned.
    if (target > last) {
        recNo_ = last;
        eof_ = true;
    } else if (target < 0) {
        recNo_ = 0;
        bof_ = true;
    } else {
        recNo_ = int(target);
    }
    DataEvent(deDataSetScroll);
    return recNo_ - from;
}

int TDataSet::RecordCount() const {
    CheckActive();
    return InternalRecordCount();
}

void TDataSet::RecordsReplaced() {
    const int count = InternalRecordCount();
    recNo_ = count > 0 ? 0 : -1;
    bof_ = true;
    eof_ = count == 0;
    DataEvent(deDataSetChange);
}

// Editing

void TDataSet::Edit() {
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    CheckBrowseMode();
    // An empty dataset cannot edit a record, so it inserts one instead.
    if (InternalRecordCount() == 0) {
        Insert();
        return;
    }
    // Only stored kinds are copied from the record; calculated and lookup slots start as Null.
    editValues_.assign(fields_.size(), Null());
    for (const auto& field : fields_)
        if (IsStoredKind(field->FieldKind()))
            editValues_[std::size_t(field->Index())] = InternalGetValue(recNo_, *field);
    SetState(dsEdit);
    CalculateEditRecord();
    DataEvent(deRecordChange);
}

void TDataSet::Insert() {
    CheckBrowseMode();
    // Inserts before the current record, or at 0 when there is none.
    BeginInsert(std::max(recNo_, 0));
}

void TDataSet::Append() {
    CheckBrowseMode();
    BeginInsert(InternalRecordCount());
}

void TDataSet::BeginInsert(int record) {
    // Each insert gets a fresh, program-wide bookmark id for its unposted row.
    insertBookmark_ = TBookmark(++lastBookmark);
    editValues_.assign(fields_.size(), Null());
    InternalInitRecord(editValues_);
    // The new row takes view position record; rows from there on shift by one, which StoredValue
    // and GetBookmark undo.
    recNo_ = record;
    SetState(dsInsert);
    CalculateEditRecord();
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
}

void TDataSet::InternalInitRecord(std::vector<Variant>&) {}

void TDataSet::Post() {
    // UpdateRecord raises unless editing, inserting or setting a key, and lets links write pending
    // values; a handler may have left those states meanwhile, hence the checks that follow.
    UpdateRecord();
    if (state_ == dsSetKey) {
        SetState(dsBrowse);
        DataEvent(deDataSetChange);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    CalculateEditRecord();
    const int posted = InternalPost(recNo_, state_ == dsInsert, editValues_);
    const int count = InternalRecordCount();
    // The position InternalPost reports, else the cursor clamped to the records; for example, an
    // insert at 3 that reports -1 with 5 records stays at 3.
    recNo_ = posted >= 0 ? posted : std::min(recNo_, count - 1);
    bof_ = eof_ = count == 0;
    SetState(dsBrowse);
    editValues_.clear();
    DataEvent(deDataSetChange);
}

void TDataSet::Cancel() {
    if (state_ == dsEdit || state_ == dsInsert)
        DataEvent(deCheckBrowseMode);
    DropChanges();
}

void TDataSet::DropChanges() {
    switch (state_) {
    case dsEdit:
    case dsInsert: {
        const int count = InternalRecordCount();
        // An insert that is dropped may leave recNo_ past the end: appending to 5 records falls
        // back to 4, and an empty dataset to -1.
        if (state_ == dsInsert)
            recNo_ = std::min(recNo_, count - 1);
        bof_ = eof_ = count == 0;
        SetState(dsBrowse);
        editValues_.clear();
        DataEvent(deDataSetChange);
        break;
    }
    case dsSetKey:
        SetState(dsBrowse);
        keyValues_.clear();
        keyAssigned_.clear();
        DataEvent(deDataSetChange);
        break;
    default:
        break;
    }
}

void TDataSet::Delete() {
    CheckActive();
    // An unposted insert or key is just cancelled; nothing stored is deleted.
    if (state_ == dsInsert || state_ == dsSetKey) {
        Cancel();
        return;
    }
    if (InternalRecordCount() == 0)
        DatabaseError(SDataSetEmpty, this);
    DataEvent(deCheckBrowseMode);
    InternalDelete(recNo_);
    const int count = InternalRecordCount();
    // Deleting the last of 5 records at 4 leaves 4 records with the cursor on 3.
    recNo_ = std::min(recNo_, count - 1);
    bof_ = eof_ = count == 0;
    SetState(dsBrowse);
    editValues_.clear();
    DataEvent(deDataSetChange);
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
    Append();
    // Values are assigned by position; extra values or fields beyond the shorter list are left
    // alone.
    for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i)
        fields_[i]->SetValue(values[i]);
    Post();
}

// Bookmarks

TBookmark TDataSet::GetBookmark() const {
    const int record = ShownRecord();
    // No bookmark while closed, in set-key mode, or without a row shown.
    if (state_ == dsInactive || state_ == dsSetKey || record < 0 || record >= ViewCount())
        return {};
    // In insert mode the new row gives the insert bookmark and later rows map to the stored record
    // before them; for example, with recNo_ 2, row 3 is stored record 2.
    if (state_ == dsInsert && record >= recNo_)
        return record == recNo_ ? insertBookmark_ : InternalGetBookmark(record - 1);
    return InternalGetBookmark(record);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (state_ == dsInactive || bookmark.Empty())
        return false;
    return (state_ == dsInsert && bookmark == insertBookmark_) || BookmarkRecord(bookmark) >= 0;
}

int TDataSet::BookmarkRecord(const TBookmark& bookmark) const {
    return bookmark.Empty() ? -1 : InternalBookmarkRecord(bookmark, recNo_);
}

int TDataSet::CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2) const {
    // Ordered by bookmark id, not by position in the records; only equal bookmarks give 0.
    if (bookmark1 == bookmark2)
        return 0;
    return bookmark1.id_ < bookmark2.id_ ? -1 : 1;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    const int record = BookmarkRecord(bookmark);
    if (record < 0)
        DatabaseError(SRecordNotFound, this);
    recNo_ = record;
    bof_ = eof_ = false;
    DataEvent(deDataSetChange);
}

void TDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
        DatabaseError(SNotEditing, this);
    DataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    // Links may write their pending values, then the edit is posted if a stored field changed and
    // cancelled otherwise.
    DataEvent(deCheckBrowseMode);
    switch (state_) {
    case dsEdit:
    case dsInsert:
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

void TDataSet::SetKey() {
    CheckBrowseMode();
    keyValues_.assign(fields_.size(), Null());
    keyAssigned_.assign(fields_.size(), false);
    SetState(dsSetKey);
    DataEvent(deDataSetChange);
}

bool TDataSet::GotoKey() {
    // Posting the key returns to browse mode but leaves keyValues_ in place for the search below.
    if (state_ == dsSetKey)
        Post();
    CheckActive();
    std::vector<TField*> keys;
    for (std::size_t i = 0; i < keyAssigned_.size(); ++i)
        if (keyAssigned_[i])
            keys.push_back(fields_[i].get());
    // With no key assigned the cursor stays put and false is returned.
    if (keys.empty())
        return false;
    for (int record = 0; record < InternalRecordCount(); ++record) {
        const bool found = std::all_of(keys.begin(), keys.end(), [&](TField* key) {
            // A record matches when every assigned key field equals its key exactly.
            return Matches(record, *key, keyValues_[std::size_t(key->Index())], 0);
        });
        if (found) {
            recNo_ = record;
            bof_ = eof_ = false;
            DataEvent(deDataSetChange);
            return true;
        }
    }
    return false;
}

// Searching

Variant TDataSet::ValueAt(int record, const TField& field) {
    // The read is pointed at the record for one value; the old setting comes back even if reading
    // raises.
    const int saved = shownRecNo_;
    const ScopeExit restore([&] { shownRecNo_ = saved; });
    shownRecNo_ = record;
    return field.Value();
}

bool TDataSet::Matches(int record, const TField& field, const Variant& key,
                       TLocateOptions options) {
    const Variant value = ValueAt(record, field);
    // Null matches only Null.
    if (VarIsNull(key) || VarIsNull(value))
        return VarIsNull(key) && VarIsNull(value);
    if (IsStringField(field.DataType())) {
        const Qt::CaseSensitivity sensitivity =
            options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = value.toString();
        return options & loPartialKey ? text.startsWith(key.toString(), sensitivity)
                                      : text.compare(key.toString(), sensitivity) == 0;
    }
    // Non-string fields compare by value, ignoring the options.
    return VarEquals(value, key);
}

bool TDataSet::Locate(const QString& keyField, const Variant& keyValue, TLocateOptions options) {
    CheckBrowseMode();
    const TField* field = FieldByName(keyField);
    // An empty text looks for Null whatever the field's type; a number field cannot take it.
    const bool emptyText = VarIsStr(keyValue) && keyValue.toString().isEmpty();
    const Variant key = emptyText ? Null() : field->Convert(keyValue);
    // The first matching stored record becomes current; with none, the cursor does not move.
    for (int record = 0; record < InternalRecordCount(); ++record) {
        if (Matches(record, *field, key, options)) {
            recNo_ = record;
            bof_ = eof_ = false;
            DataEvent(deDataSetChange);
            return true;
        }
    }
    return false;
}

Variant TDataSet::Lookup(const QString& keyField, const Variant& keyValue,
                         const QString& resultField) {
    CheckActive();
    const TField* key = FieldByName(keyField);
    const TField* result = FieldByName(resultField);
    const Variant converted = key->Convert(keyValue);
    // Scans rows in view, so an unposted insert row can match too; Null when nothing matches.
    for (int record = 0; record < ViewCount(); ++record)
        if (Matches(record, *key, converted, 0))
            return ValueAt(record, *result);
    return Null();
}

// Field values

int TDataSet::ViewCount() const {
    if (!Active())
        return 0;
    // An insert adds its unposted row to the view.
    return InternalRecordCount() + (state_ == dsInsert ? 1 : 0);
}

int TDataSet::ShownRecord() const {
    if (calculating_)
        return calcRecNo_;
    // A running calculation's record comes first, then a value read pointed at a record, then the
    // cursor.
    return shownRecNo_ >= 0 ? shownRecNo_ : recNo_;
}

bool TDataSet::IsEditRecord(int record) const {
    return (state_ == dsEdit || state_ == dsInsert) && record == recNo_;
}

Variant TDataSet::GetFieldValue(const TField& field) {
    if (state_ == dsInactive)
        return Null();
    const auto index = std::size_t(field.Index());
    // During a calculation, values the handler has already set are read back from its buffer.
    if (calculating_ && (*calcAssigned_)[index])
        return (*calcBuffer_)[index];
    switch (field.FieldKind()) {
    case fkLookup:
        return LookupValue(field);
    case fkCalculated:
        // A calculated field read inside a calculation gives Null rather than starting another
        // calculation.
        return calculating_ ? Null() : CalculatedValue(field, ShownRecord());
    default:
        return StoredValue(field, ShownRecord());
    }
}

Variant TDataSet::StoredValue(const TField& field, int record) const {
    const auto index = std::size_t(field.Index());
    // In set-key mode fields read the key buffer, except inside a calculation.
    if (state_ == dsSetKey && !calculating_)
        return keyValues_[index];
    if (record < 0 || record >= ViewCount())
        return Null();
    if (IsEditRecord(record))
        return editValues_[index];
    // Rows after an insert point read the stored record before them.
    return InternalGetValue(state_ == dsInsert && record > recNo_ ? record - 1 : record, field);
}

Variant TDataSet::CalculatedValue(const TField& field, int record) {
    if (!OnCalcFields || record < 0 || record >= ViewCount())
        return Null();
    // Each read of a calculated field runs OnCalcFields once on fresh buffers.
    std::vector<Variant> buffer(fields_.size());
    std::vector<bool> assigned(fields_.size(), false);
    Calculate(record, buffer, assigned);
    return buffer[std::size_t(field.Index())];
}

Variant TDataSet::LookupValue(const TField& field) {
    TDataSet* lookup = field.LookupDataSet();
    const TField* key = FindField(field.KeyFields());
    if (!lookup || !lookup->Active() || !key)
        return Null();
    const Variant keyValue = key->Value();
    // A Null key gives Null without searching.
    if (VarIsNull(keyValue))
        return Null();
    return field.Convert(
        lookup->Lookup(field.LookupKeyFields(), keyValue, field.LookupResultField()));
}

void TDataSet::Calculate(int record, std::vector<Variant>& buffer, std::vector<bool>& assigned) {
    const bool wasCalculating = calculating_;
    const int savedRecord = calcRecNo_;
    std::vector<Variant>* savedBuffer = calcBuffer_;
    std::vector<bool>* savedAssigned = calcAssigned_;
    // The previous calculation state is restored when this one ends, also on failure, so
    // calculations can nest.
    const ScopeExit restore([&] {
        calculating_ = wasCalculating;
        calcRecNo_ = savedRecord;
        calcBuffer_ = savedBuffer;
        calcAssigned_ = savedAssigned;
    });
    calculating_ = true;
    calcRecNo_ = record;
    calcBuffer_ = &buffer;
    calcAssigned_ = &assigned;
    OnCalcFields(*this);
}

void TDataSet::CalculateEditRecord() {
    // Runs only while editing or inserting; of the handler's values, only assigned internal-calc
    // ones are kept in the edit buffer.
    if (!OnCalcFields || (state_ != dsEdit && state_ != dsInsert))
        return;
    std::vector<Variant> buffer(fields_.size());
    std::vector<bool> assigned(fields_.size(), false);
    Calculate(recNo_, buffer, assigned);
    for (const auto& field : fields_) {
        const auto index = std::size_t(field->Index());
        if (field->FieldKind() == fkInternalCalc && assigned[index])
            editValues_[index] = buffer[index];
    }
}

void TDataSet::SetFieldValue(TField& field, const Variant& value) {
    const auto index = std::size_t(field.Index());
    const TFieldKind kind = field.FieldKind();
    if (calculating_) {
        // A running calculation may set only calculated and internal-calc fields, and only in its
        // buffer.
        if (kind != fkCalculated && kind != fkInternalCalc)
            DatabaseError(Format(SFieldReadOnly, {field.FieldName()}));
        (*calcBuffer_)[index] = value;
        (*calcAssigned_)[index] = true;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
        DatabaseError(SNotEditing, this);
    // In set-key mode the value goes to the key buffer and marks the field as a key.
    if (state_ == dsSetKey) {
        keyValues_[index] = value;
        keyAssigned_[index] = true;
        DataEvent(deFieldChange, {.Field = &field});
        return;
    }
    // A lookup field accepts only Null; read-only and calculated fields accept nothing.
    if (field.ReadOnly() || kind == fkCalculated || (kind == fkLookup && !VarIsNull(value)))
        DatabaseError(Format(SFieldReadOnly, {field.FieldName()}));
    if (kind == fkLookup) {
        // Clearing the looked-up value clears the key it follows; else the posted record would
        // keep the old key and the value would come back.
        FieldByName(field.KeyFields())->SetValue(Null());
    } else {
        editValues_[index] = value;
        // Internal-calc values are recalculated after every stored change.
        CalculateEditRecord();
    }
    DataEvent(deFieldChange, {.Field = &field});
}

// Notifications

void TDataSet::DataEvent(TDataEvent event, const TDataEventInfo& info) {
    // Any value read pointed at a record is dropped before links read values.
    shownRecNo_ = -1;
    bool notify = !ControlsDisabled();
    TDataEvent sent = event;
    TDataEventInfo sentInfo = info;
    switch (event) {
    case deFieldChange:
        // Only stored fields changed while editing or inserting mark the record modified.
        if ((state_ == dsEdit || state_ == dsInsert) && info.Field &&
            IsStoredKind(info.Field->FieldKind()))
            modified_ = true;
        break;
    case deLayoutChange:
        // Remembered so EnableControls sends a layout change instead of a data change.
        if (!notify)
            layoutChangedWhileDisabled_ = true;
        break;
    case deUpdateState:
        // State changes always go out while disabled, as deDisabledStateChange with the open flag
        // set.
        if (!notify) {
            sent = deDisabledStateChange;
            sentInfo.Open = state_ != dsInactive;
            notify = true;
        }
        break;
    default:
        break;
    }
    if (!notify)
        return;
    std::exception_ptr failure;
    // Every source is told even after one fails; the first failure is raised after.
    NotifyDataSources(sent, sentInfo, &failure);
    if (failure)
        std::rethrow_exception(failure);
}

void TDataSet::NotifyDataSources(TDataEvent event, const TDataEventInfo& info,
                                 std::exception_ptr* failure) {
    // Iterates a copy, since handlers may add or remove sources; removed ones are skipped.
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* source : sources)
        if (Contains(dataSources_, source))
            source->DataEvent(event, info, failure);
}

void TDataSet::DisableControls() {
    // Only the outermost disable resets the flags.
    if (disableCount_++ == 0) {
        openChangedWhileDisabled_ = false;
        layoutChangedWhileDisabled_ = false;
    }
}

void TDataSet::EnableControls() {
    // An enable with nothing disabled is ignored; nested disables need as many enables.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    // Raised before links hear, so a link that shows its field now stamps the new count.
    ++enabledCount_;
    // Every link is told, even after one has failed: each must let go of the fields kept for it
    // before they go.
    std::exception_ptr failure;
    shownRecNo_ = -1;
    // Sent also when the state is back to the one of the disabling: a data source taken again
    // meanwhile took the state of that moment. One that agrees with the dataset tells nothing.
    NotifyDataSources(deUpdateState, {}, &failure);
    // A closed dataset sends only the state update.
    if (state_ != dsInactive)
        NotifyDataSources(openChangedWhileDisabled_ || layoutChangedWhileDisabled_
                              ? deLayoutChange
                              : deDataSetChange,
                          {}, &failure);
    // Retired fields are freed only if no handler has disabled the controls again.
    if (!ControlsDisabled())
        retiredFields_.clear();
    if (failure)
        std::rethrow_exception(failure);
}

TDataSource* TDataSet::MasterSource() const {
    // No master by default.
    return nullptr;
}

bool TDataSet::IsLinkedTo(const TDataSource* dataSource) const {
    // Follows each dataset's master source; true when this dataset is reached along the chain.
    while (dataSource) {
        const TDataSet* dataSet = dataSource->DataSet();
        if (!dataSet)
            break;
        if (dataSet == this)
            return true;
        dataSource = dataSet->MasterSource();
    }
    return false;
}

TField* GetFieldProperty(const TDataSet* dataSet, const TComponent* control,
                         const QString& fieldName) {
    // Same case-insensitive search as FindField; a missing name raises with the control as
    // context.
    if (TField* field = dataSet->FindField(fieldName))
        return field;
    DatabaseError(Format(SFieldNotFound, {fieldName}), control);
}
