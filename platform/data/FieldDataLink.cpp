/*
 * Links one control to one named field of the link's dataset and turns the dataset's events into
 * the control's callbacks. Every path that may change the field (the name, activation, layout and
 * disabled-state events) goes through BindField into SetField, which works out editing again and
 * has the control show the field. The flags editing_, activeTold_ and modified_ hold what the
 * control last heard, so a callback fires only when that changes.
 */
#include "platform/data/FieldDataLink.h"

#include "platform/data/DBConsts.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Format.h"

#include <QWidget>

TFieldDataLink::TFieldDataLink() {
    // Marked visual, so the data source tells it each event only after every non-visual link, such
    // as a detail's master link.
    SetVisualControl(true);
}

TFieldDataLink::~TFieldDataLink() {
    Detach();
}

void TFieldDataLink::SetFieldName(const QString& fieldName) {
    if (fieldName == fieldName_)
        return;
    fieldName_ = fieldName;
    UpdateField();
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && field_ && field_->CanModify();
}

bool TFieldDataLink::Edit() {
    // Only a field that can be modified makes the data source edit.
    if (CanModify())
        TDataLink::Edit();
    return Editing();
}

void TFieldDataLink::Reset() {
    RecordChanged(nullptr);
}

void TFieldDataLink::Notify(const TDataLinkEvent& event) {
    if (event)
        event(this);
}

void TFieldDataLink::SetEditing(bool editing) {
    if (editing == editing_)
        return;
    editing_ = editing;
    // Any change of editing drops the modified mark, so a value typed before it is not written
    // later by UpdateData.
    modified_ = false;
    Notify(OnEditingChange);
}

void TFieldDataLink::SetField(TField* field) {
    if (field == field_ && !fieldDropped_)
        return;
    field_ = field;
    fieldDropped_ = false;
    // Editing is worked out first, against the new field's CanModify, and only then is the control
    // told to show the field.
    EditingChanged();
    RecordChanged(nullptr);
}

bool TFieldDataLink::BindField() {
    // A dataset closed while its controls are disabled leaves the link active, but its fields
    // are gone.
    if (!Active() || !DataSet()->Active() || fieldName_.isEmpty()) {
        SetField(nullptr);
        return true;
    }
    TField* field = DataSet()->FindField(fieldName_);
    // Clearing field_ makes SetField's early return miss even when the same field is found, so the
    // control is told again.
    if (field)
        field_ = nullptr;
    SetField(field);
    return field != nullptr;
}

void TFieldDataLink::UpdateField() {
    if (!BindField())
        DatabaseError(Format(SFieldNotFound, {fieldName_}),
                      control_ ? control_ : static_cast<const TComponent*>(DataSet()));
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    // When UpdateField raises, activeTold_ is not reached and stays as it was, so OnActiveChange
    // is not fired.
    if (Active() == activeTold_)
        return;
    activeTold_ = Active();
    Notify(OnActiveChange);
}

void TFieldDataLink::EditingChanged() {
    SetEditing(TDataLink::Editing() && CanModify());
}

void TFieldDataLink::FocusControl(TField*& field) {
    auto* widget = dynamic_cast<QWidget*>(control_);
    if (field && field == field_ && widget && CanFocus(widget)) {
        field = nullptr;
        widget->setFocus();
    }
}

void TFieldDataLink::LayoutChanged() {
    BindField();
}

void TFieldDataLink::RecordChanged(TField* field) {
    // A change to another field leaves this control as it is; no field means the whole record.
    if (field && field != field_)
        return;
    Notify(OnDataChange);
    modified_ = false;
}

void TFieldDataLink::UpdateData() {
    if (!modified_)
        return;
    // Without a field the control is not asked to write, but the mark is cleared all the same.
    if (field_)
        Notify(OnUpdateData);
    modified_ = false;
}

void TFieldDataLink::DataEvent(TDataEvent event, const TDataEventInfo& info) {
    TDataLink::DataEvent(event, info);
    if (event != deDisabledStateChange)
        return;
    if (info.Open) {
        BindField();
    } else if (field_) {
        // The field may go with the closing; the control hears of it when the link next binds
        // or lets go, at the latest when the controls are enabled again.
        field_ = nullptr;
        fieldDropped_ = true;
    }
}
