#pragma once

#include "controls/KEdits.h"
#include "controls/KFieldDataLink.h"
#include "controls/KWriteTarget.h"

#include <functional>
#include <memory>
#include <optional>

class TDataSource;

// The numeric edit bound to one numeric field of a dataset. It shows the field's value under
// all of the numeric edit's rules and follows the record; it can be typed into only while the
// dataset is edited (the edit's own read-only mode is on otherwise); a key that changes the
// number, or a cut, paste or undo, first asks the data source to edit; leaving the control, or
// the dataset's post, writes the number back into the field as plain numeric text when the user
// has changed it (the control showing the field's value in another form changes nothing).
//
// Two read-only notions: ReadOnly here is the link's (while set, nothing starts editing), and
// the edit's own read-only mode (TCustomKEdit::ReadOnly) follows the link's Editing.
//
// What the user does goes into the record it is done for, by the rule of TKWriteTarget: the
// target is taken as a key is pressed (a paste, a cut and the pop-up editor's value are parts of
// their key's action), as a command comes by the mouse, and as the control is left, and it is
// checked after every caller's handler on the way. A change of the number still to come when the
// record is gone is refused (nothing typed, the error shown); a key that changes nothing, and
// leaving, end quietly, the number already typed going the way of its record (posted by a move,
// dropped by a refresh). Where the handler leaves the record current (a post, a cancel, a move
// away and back) the dataset is asked to edit again and the change goes in.
class TKDBEditLiczba : public TKEditLiczba, public TDataLinkQuery {
    Q_OBJECT

public:
    explicit TKDBEditLiczba(TComponent* AOwner, QWidget* parent = nullptr);
    ~TKDBEditLiczba() override;

    QString DataField() const;
    // Outside design mode: ResetMaxLength against the field named so far, then the new name.
    // A name the open dataset does not have raises the link's "Field '%s' not found". Like
    // SetDataSource, it first writes into the field a number the user has changed and not yet
    // left.
    void SetDataField(const QString& Value);
    TDataSource* DataSource() const;
    // Attaches the link (ignored while loading with a fixed data source; otherwise a fixed data
    // source raises "DataSource cannot be changed") and asks Value for free notification. A
    // number the user has changed and not yet left goes into its record first; a failure of that
    // write passes on and leaves the control bound as it was.
    void SetDataSource(TDataSource* Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);

    // Loading ends with the value at KMinWartosc until the field's next change (in design mode
    // the field is shown at once).
    void Loaded() override;
    // The action aimed at the control itself, else at its data source.
    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;
    TDataLink* GetDataLink() const override;

protected:
    // One action of the user's.
    void keyPressEvent(QKeyEvent* event) override;
    bool AkcjaTrwa(bool ZmianaNadchodzi) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Marks the link modified: only what the user changes in the number is written back.
    void LiczbaZmieniona() override;
    // Only a value the user can change now is held to the range: while the link is editing.
    bool ZakresObowiazuje() const override;
    // Keys that change the number start the dataset's editing; Escape shows the stored value
    // again, selected, and reaches OnKeyDown as 0. Then the numeric edit's key handling.
    void KeyDown(Word& Key, TShiftState Shift) override;
    // After Escape's character step the stored value is selected again: the numeric edit's
    // caret placement would drop the selection.
    void KeyPress(QChar& Key) override;
    // Starts the dataset's editing, then the numeric edit's handling.
    void EditCommand(TEditCommand Command) override;
    void CMEnter() override;
    // The numeric edit's exit (final form, the range check while editing), then the write into
    // the field. A write that fails selects the text, takes the focus back and passes on; the
    // control stays marked focused, so what was typed stays for correction.
    void CMExit() override;

private:
    // A MaxLength equal to the size of the string field named by DataField gives way to the
    // window's own limit.
    void ResetMaxLength();
    void DataChange(TKFieldDataLink& Link);
    void EditingChange(TKFieldDataLink& Link);
    // Raises Exception "Nieprawidłowa wartość w polu edycyjnym!" in place of a database error.
    void UpdateData(TKFieldDataLink& Link);
    void ActiveChange();
    void SetFocused(bool Value);
    // Writes into the field a number of the user's not yet written, before the link lets go of
    // the field.
    void ZapiszNiezapisana();
    // Runs one action of the user's; one inside another (leaving by Enter as Tab) keeps the
    // target of the first. BezOdmowy: the action has nothing of its own to refuse (leaving).
    void Akcja(bool BezOdmowy, const std::function<void()>& Wykonaj);
    // The dataset edits for the user's action, unless the record aimed at is gone. A record that
    // the Edit itself starts in an empty dataset is the one aimed at.
    void EdytujDlaAkcji();

    std::unique_ptr<TKFieldDataLink> FDataLink;
    std::unique_ptr<TKWriteTarget> FCel;
    // The user's action running.
    struct TAkcja {
        bool bezOdmowy = false;
        // The dataset edited as it began, or the action has asked it to: after a handler ends
        // the editing, a change to come asks again.
        bool edytuje = false;
        bool odmowiona = false;
    };
    std::optional<TAkcja> FAkcja;
    bool FFocused = false;
    // Escape has shown the stored value; its character step follows.
    bool FPoEscape = false;
};
