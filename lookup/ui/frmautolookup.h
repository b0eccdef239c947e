// The preview of an automatic lookup: one row per looked-up file with the values proposed
// for it.  OK gives every row with an artist and a title to its file as values chosen from a
// lookup; Cancel changes nothing.  Rows cannot be selected, re-sorted or deleted.
#pragma once

#include "core/tags/tagrecord.h"

#include <QDialog>
#include <QHash>

#include <functional>

class APIList;
class QLabel;
class QPushButton;
struct AutoLookupResults;

class frmAutoLookup : public QDialog
{
    Q_OBJECT
public:
    // results: the lookup job's proposals (read once here); updateSelectedRows: the main
    // window's refresh, run after OK.
    frmAutoLookup(const AutoLookupResults &results, std::function<void()> updateSelectedRows,
                  QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel *lblInfo;
    APIList *lstPreview;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void reject() override;

private:
    void Form_Load(const AutoLookupResults &results);

    std::function<void()> m_updateSelectedRows;
    // The proposals of each row's file (by its ID) as the lookup made them: the rows show them
    // formatted, OK gives the files these.
    QHash<qint32, TagRecord> m_proposals;
};
