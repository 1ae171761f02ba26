#include "controls/KDBRadioGroup.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FieldDataLink.h"
#include "platform/gui/Forms.h"

#include <QRadioButton>

TKDBRadioGroup::TKDBRadioGroup(TComponent* AOwner, QWidget* parent)
    : TCustomRadioGroup(AOwner, parent), FDataLink(std::make_unique<TFieldDataLink>()) {
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TDataLink* Sender) { DataChange(Sender); };
    FDataLink->OnUpdateData = [this](TDataLink* Sender) { UpdateData(Sender); };
    FWriteTarget = std::make_unique<TKWriteTarget>(*FDataLink, FDataLink->FieldName(),
                                                   [this] { return FDataLink->Field(); });
}

TKDBRadioGroup::~TKDBRadioGroup() {
    Destroying();
    // The group shows and writes nothing more while the link lets go of its data source.
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink.reset();
}

const QString& TKDBRadioGroup::DataField() const {
    return FDataLink->FieldName();
}

void TKDBRadioGroup::SetDataField(const QString& Value) {
    FDataLink->SetFieldName(Value);
}

TDataSource* TKDBRadioGroup::DataSource() const {
    return FDataLink->DataSource();
}

void TKDBRadioGroup::SetDataSource(TDataSource* Value) {
    FDataLink->SetDataSource(Value);
    if (Value != nullptr)
        Value->FreeNotification(this);
}

bool TKDBRadioGroup::ReadOnly() const {
    return FDataLink->ReadOnly();
}

void TKDBRadioGroup::SetReadOnly(bool Value) {
    FDataLink->SetReadOnly(Value);
}

void TKDBRadioGroup::SetItems(const QStringList& Value) {
    TCustomRadioGroup::SetItems(Value);
    DataChange(FDataLink.get());
}

void TKDBRadioGroup::SetValues(const QStringList& Value) {
    FValues = Value;
    DataChange(FDataLink.get());
}

QString TKDBRadioGroup::GetButtonValue(int Index) const {
    if (Index < 0)
        return {};
    if (Index < FValues.size() && !FValues[Index].isEmpty())
        return FValues[Index];
    if (Index < Items().size())
        return Items()[Index];
    return {};
}

void TKDBRadioGroup::SetValue(const QString& Value) {
    const bool changed = Value != FValue;
    // Clears the flag also when the selection fails.
    struct InSetValue {
        bool& flag;
        explicit InSetValue(bool& f) : flag(f) { flag = true; }
        ~InSetValue() { flag = false; }
    };
    {
        const InSetValue guard(FInSetValue);
        int index = -1;
        for (int i = 0; i < Items().size() && index < 0; ++i)
            if (GetButtonValue(i) == Value)
                index = i;
        SetItemIndex(index);
    }
    FValue = Value;
    if (changed)
        Change();
}

void TKDBRadioGroup::Change() {
    const bool lost = FWriteTarget->Lost();
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        FocusSelectedButton();
        throw;
    }
    // The write's notice reaches other controls, whose handlers may take the user's target away
    // (and the field with it): the group has shown that already, and nothing is left to report.
    if (!lost && FWriteTarget->Lost())
        return;
    if (OnChange)
        OnChange(this);
}

void TKDBRadioGroup::DataChange(TDataLink*) {
    const TField* field = FDataLink->Field();
    SetValue(field != nullptr ? field->Text() : QString());
}

void TKDBRadioGroup::UpdateData(TDataLink*) {
    if (TField* field = FDataLink->Field())
        field->SetText(FValue);
}

void TKDBRadioGroup::Click() {
    if (FInSetValue)
        return;
    // A click from code is an action of its own.
    const TKWriteTarget::TAction action(*FWriteTarget);
    const QString nowa = GetButtonValue(ItemIndex());
    bool Wykonaj = true;
    if (OnKBeforeChange)
        OnKBeforeChange(this, Variant(FValue), Variant(nowa), Wykonaj);
    if (Wykonaj) {
        // A handler that took the target away has the choice refused; the link has already
        // shown the group the record now current.
        FWriteTarget->Check();
        TCustomRadioGroup::Click();
        FWriteTarget->Check();
        if (ItemIndex() < 0)
            return; // an OnClick handler has cleared the selection
        // A cancel or post in a handler leaves the record browsing, so it is asked to edit
        // again; a field that can no longer be edited drops the selection as a veto does.
        Wykonaj = EditTarget();
    }
    if (!Wykonaj) {
        FDataLink->Reset();
        SetValue(FValue);
        return;
    }
    FDataLink->Modified();
    SetValue(nowa);
}

bool TKDBRadioGroup::CanModify() {
    return EditTarget();
}

bool TKDBRadioGroup::EditTarget() {
    return FWriteTarget->Edit([this] { return FDataLink->Edit(); });
}

void TKDBRadioGroup::BeginUserAction() {
    FWriteTarget->Begin();
}

void TKDBRadioGroup::EndUserAction() {
    FWriteTarget->End();
}

void TKDBRadioGroup::KeyDown(Word& Key, TShiftState Shift) {
    TCustomRadioGroup::KeyDown(Key, Shift);
    if (Key == VK_RETURN && FKEnterJakoTab)
        Key = 0;
}

void TKDBRadioGroup::KeyPress(QChar& Key) {
    TCustomRadioGroup::KeyPress(Key);
    if ((Key == u'\n' || Key == u'\r') && FKEnterJakoTab) {
        Key = QChar(0);
        if (QWidget* form = GetParentForm(this))
            SelectNext(form, !KeyboardState().Contains(ssShift));
    }
    if (Key == u'\b' || Key == u' ')
        EditTarget();
    else if (Key == u'\x1b')
        FDataLink->Reset();
}

bool TKDBRadioGroup::WantsKey(Word Key, TShiftState) const {
    return FKEnterJakoTab && Key == VK_RETURN;
}

void TKDBRadioGroup::CMExit() {
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        FocusSelectedButton();
        throw;
    }
    TCustomRadioGroup::CMExit();
}

void TKDBRadioGroup::FocusSelectedButton() {
    if (ButtonCount() > 0)
        Buttons(std::max(ItemIndex(), 0))->setFocus();
}

void TKDBRadioGroup::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomRadioGroup::Notification(AComponent, Operation);
    // A data source that goes away is let go of, fixed or not.
    if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource())
        FDataLink->Detach();
}

bool TKDBRadioGroup::ExecuteAction(TBasicAction* Action) {
    return TCustomRadioGroup::ExecuteAction(Action) ||
           (FDataLink && FDataLink->ExecuteAction(Action));
}

bool TKDBRadioGroup::UpdateAction(TBasicAction* Action) {
    return TCustomRadioGroup::UpdateAction(Action) ||
           (FDataLink && FDataLink->UpdateAction(Action));
}
