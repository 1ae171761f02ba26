#pragma once

#include "controls/KDBLookupControl.h"
#include "controls/KWriteTarget.h"
#include "platform/gui/RadioGroup.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDataLink;
class TDataSource;
class TFieldDataLink;

// A radio group bound to one field of a dataset. Each button stands for a value: its line of
// Values, or its caption when Values has no line for it or that line is empty. The group holds
// one value, a text; every change of record or of the field selects the first button whose
// value is the field's text (none when no button has it).
//
// A user's selection asks the data source to edit (CanModify: only a link that may modify, with
// the dataset in, or put into, edit mode, lets it through), then OnKBeforeChange, which may veto
// it, and OnClick; a new value is written into the field at once and OnChange fires. A field
// that refuses the value gets the focus back to the selected button, the failure goes to the
// error display, and the write is tried again when the focus leaves the group; Esc shows the
// field's value again. The record is never posted here.
//
// The selection goes into the record current when the user's action began (the key press, the
// mnemonic, the mouse press; a click from code begins its own), or nowhere, by the rule of
// TKWriteTarget: a handler of an event on the way (OnEnter, OnKeyDown, OnKeyPress,
// OnKBeforeChange, OnClick) that takes that record or the binding away has the selection refused
// with SKWriteTargetLost, the group showing the field of the record then current; one that
// leaves the record current (a cancel or post among them) has the dataset asked to edit again.
// So OnChange after a selection reports the value written: a selection that can no longer be
// written (the group made read-only meanwhile, say) is dropped as a veto is. Backspace and space
// ask the edit for the target too.
//
// With KEnterJakoTab, Enter moves the focus to the next control of the form and Shift+Enter to
// the previous one, before the form's default button sees the key.
class TKDBRadioGroup : public TCustomRadioGroup, public TDialogCodeQuery {
    Q_OBJECT

public:
    explicit TKDBRadioGroup(TComponent* AOwner, QWidget* parent = nullptr);
    ~TKDBRadioGroup() override;

    const QString& DataField() const;
    // Looks the field up again; a name the open dataset does not have raises "Field '%s' not
    // found" (prefixed by the group's name).
    void SetDataField(const QString& Value);
    TDataSource* DataSource() const;
    // Raises "DataSource cannot be changed" when a container has fixed the data source.
    void SetDataSource(TDataSource* Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    // Both setters show the field's value again.
    void SetItems(const QStringList& Value) override;
    const QStringList& Values() const { return FValues; }
    void SetValues(const QStringList& Value);
    bool KEnterJakoTab() const { return FKEnterJakoTab; }
    void SetKEnterJakoTab(bool Value) { FKEnterJakoTab = Value; }

    // Enter, with KEnterJakoTab.
    bool WantsKey(Word Key, TShiftState Shift) const override;

    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;

    TKBeforeChangeEvent OnKBeforeChange;
    TNotifyEvent OnChange;

protected:
    // The value button `Index` stands for; empty for -1 and past the last button.
    QString GetButtonValue(int Index) const;
    // Selects the button of the value (none when no button has it) and holds the value; Change
    // when it differs from the value held before.
    void SetValue(const QString& Value);
    // Writes a marked value into the field, then OnChange, unless the write's notice had a
    // handler take the user's write target away. A failed write focuses the selected button (the
    // first when none is) and passes on, the value staying marked.
    virtual void Change();
    void DataChange(TDataLink* Sender);
    void UpdateData(TDataLink* Sender);

    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool CanModify() override;
    void Click() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    // Writes a marked value; a failure takes the focus back as Change does, passes on and
    // skips OnExit.
    void CMExit() override;
    // The user's action takes the write target, and lets it go.
    void BeginUserAction() override;
    void EndUserAction() override;

private:
    void FocusSelectedButton();
    // Asks the data source to edit for the write target; raises the refusal when it is lost.
    bool EditTarget();

    std::unique_ptr<TFieldDataLink> FDataLink;
    QString FValue;
    QStringList FValues;
    // Set while SetValue changes the selection: that selection is the group's own.
    bool FInSetValue = false;
    bool FKEnterJakoTab = false;
    // Where the user's action in progress writes: the bound field of the record current when it
    // began.
    std::unique_ptr<TKWriteTarget> FWriteTarget;
};
