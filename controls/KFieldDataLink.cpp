/*
 * Keeps one weakly held field binding, plus its own editing and modified marks, in step with the
 * base link's notifications. Every path that can change the binding goes through UpdateField and
 * then SetField. SetField recomputes editing before it tells the control to show the field, so on
 * a new binding OnEditingChange comes before OnDataChange. RecordChanged stamps shownAt_ with the
 * dataset's enable count, and LayoutChanged compares that stamp to decide whether an unchanged
 * binding still needs showing again. UpdateData passes on to OnUpdateData only when the control
 * has marked a change.
 */
#include "controls/KFieldDataLink.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/gui/Controls.h"

#include <QWidget>

TKFieldDataLink::TKFieldDataLink() {
    SetVisualControl(true);
}

TKFieldDataLink::~TKFieldDataLink() {
    // Detaching here runs while this class's overrides still exist, so unbinding reaches
    // ActiveChanged and the callbacks; the base destructor clears its flags and leaves without
    // them.
    Detach();
}

bool TKFieldDataLink::Edit() {
    if (CanModify())
        TDataLink::Edit();
    // editing_ is read after the base Edit, so any state change that edit sets off through
    // EditingChanged is already reflected.
    return editing_;
}

bool TKFieldDataLink::CanModify() const {
    const TField* field = Field();
    return !ReadOnly() && field && field->CanModify();
}

void TKFieldDataLink::Reset() {
    // A null field passes RecordChanged's filter, so OnDataChange fires and the modified mark is
    // cleared.
    RecordChanged(nullptr);
}

void TKFieldDataLink::SetFieldName(const QString& fieldName) {
    if (fieldName == fieldName_)
        return;
    fieldName_ = fieldName;
    UpdateField();
}

void TKFieldDataLink::Notify(const TDataLinkEvent& event) {
    if (event)
        event(this);
}

void TKFieldDataLink::SetEditing(bool editing) {
    if (editing == editing_)
        return;
    editing_ = editing;
    // Any change of editing drops the modified mark.
    modified_ = false;
    Notify(OnEditingChange);
}

void TKFieldDataLink::SetField(TField* field) {
    if (field == Field())
        return;
    // weak_from_this needs the field to be owned by a shared_ptr, as MakeField makes it; null
    // binds an empty pointer, which Field reads as none.
    field_ = field ? field->weak_from_this() : std::weak_ptr<TField>();
    // Editing is recomputed first because CanModify depends on the new field; then the control
    // shows it, or shows nothing.
    EditingChanged();
    RecordChanged(nullptr);
}

void TKFieldDataLink::UpdateField() {
    // A dataset closed while its controls are disabled leaves the link active, but its fields
    // are gone: there is nothing to look up.
    if (Active() && DataSet()->Active() && !fieldName_.isEmpty())
        SetField(control_ ? GetFieldProperty(DataSet(), control_, fieldName_)
                          : DataSet()->FieldByName(fieldName_));
    else
        SetField(nullptr);
}

void TKFieldDataLink::ActiveChanged() {
    UpdateField();
    Notify(OnActiveChange);
}

void TKFieldDataLink::EditingChanged() {
    SetEditing(TDataLink::Editing() && CanModify());
}

void TKFieldDataLink::FocusControl(TField*& field) {
    auto* widget = dynamic_cast<QWidget*>(control_);
    // Handled only for this link's own field on a widget that can take focus; setting the caller's
    // field to null marks the request as taken.
    if (field && field == Field() && widget && CanFocus(widget)) {
        field = nullptr;
        widget->setFocus();
    }
}

void TKFieldDataLink::LayoutChanged() {
    const TField* kept = Field();
    UpdateField();
    // Moves made while the controls were disabled reached no control.
    if (kept && Field() == kept && shownAt_ != DataSet()->ControlsEnabledCount())
        RecordChanged(nullptr);
}

void TKFieldDataLink::RecordChanged(TField* field) {
    // A change to another field is ignored; null means the whole record.
    if (field && field != Field())
        return;
    // There is no dataset when Reset runs on a detached link; then the stamp is left as it was.
    if (const TDataSet* dataSet = DataSet())
        shownAt_ = dataSet->ControlsEnabledCount();
    Notify(OnDataChange);
    // The mark is cleared after OnDataChange, so the value just shown counts as unmodified even if
    // the callback marked it.
    modified_ = false;
}

void TKFieldDataLink::UpdateData() {
    if (!modified_)
        return;
    // With no field bound, the mark is dropped without writing.
    if (Field())
        Notify(OnUpdateData);
    modified_ = false;
}
