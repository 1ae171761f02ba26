#pragma once

#include "platform/data/DataSet.h"

#include <QString>

#include <functional>

class TDataLink;
class TDataSource;
class TField;

// The refusal of a user's write whose target is lost.
inline const QString SKWriteTargetLost =
    QStringLiteral("Wartość nie została zapisana: zmienił się rekord lub pole, do którego była "
                   "przeznaczona!");

// The target of a user's write into a field: the data source a control is bound to, its
// dataset, the record current there and the name of the field. It is taken when the user's
// action begins, before the control fires the first event of it (the key press, the mouse press,
// the drop-down of a list whose row is accepted later), and it is checked after each event the
// control fires on the way: whatever a handler does, the value goes into the record the user
// aimed at, or nowhere with an error.
//
// The rule, one for every control that writes a field for the user:
// - The target is lost when the control is unbound or bound elsewhere (another data source,
//   dataset or field name, or none), the dataset is closed, or another record, or none, is
//   current: moved on, deleted, a record appended or inserted, a refresh that lands on another
//   record.
// - A lost target refuses the write: nothing is written, no after-event and no click reports a
//   choice, and Check raises EDatabaseError SKWriteTargetLost, which reaches the error display.
// - A handler that leaves the same record current (a refresh that comes back to it, a cancel, a
//   post, a move away and back) keeps the target: the control asks the dataset to edit again and
//   writes into the field object as it is then.
// - Once the value is written, a handler that takes the target away ends the action quietly: no
//   click reports a choice that is no longer in force, nothing more is chosen, nothing raised.
// - In an empty dataset the record the control's own Edit starts is the target.
//
// Actions nest (a key that drops a list down begins the list's choice, which lasts until the
// list closes): the first that begins takes the target, the last that ends lets it go.
class TKWriteTarget {
public:
    // The control's link to its data source and the field name it binds by, both read anew on
    // every check and both outliving the target; Field gives the field the control writes, or
    // nothing while it is unbound.
    TKWriteTarget(const TDataLink& Link, const QString& FieldName, std::function<TField*()> Field);

    // One action of the user's for the span of a scope.
    class TAction {
    public:
        explicit TAction(TKWriteTarget& Target) : FTarget(Target) { FTarget.Begin(); }
        ~TAction() { FTarget.End(); }
        TAction(const TAction&) = delete;
        TAction& operator=(const TAction&) = delete;

    private:
        TKWriteTarget& FTarget;
    };

    void Begin();
    void End();

    // Whether the target taken is lost; never while none is taken.
    bool Lost() const;
    // Raises the refusal when the target is lost.
    void Check() const;
    // Checks, runs the control's Edit and checks again; returns what Edit returned.
    bool Edit(const std::function<bool()>& ControlEdit);

private:
    TBookmark CurrentRecord() const;

    const TDataLink& FLink;
    const QString& FFieldName;
    std::function<TField*()> FField;
    int FActions = 0;
    // Taken by the first action.
    const TDataSource* FDataSource = nullptr;
    const TDataSet* FDataSet = nullptr;
    bool FActive = false;
    QString FTakenFieldName;
    bool FBound = false;
    TBookmark FRecord;
};
