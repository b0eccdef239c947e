// The windows of the tag-and-rename job: the main grid it reads the selection from and clears,
// the main window that shows its current list again, the failed-files window and the closing
// message.
#pragma once

#include "batch/tagjob.h"

#include <QPointer>

#include <functional>

class APIList;

class TagJobWindows : public batch::TagJobView
{
public:
    // mp3List is the main grid; displayCurrentList is the main window's DisplayCurrentList.
    TagJobWindows(APIList *mp3List, std::function<void()> displayCurrentList);

    QList<int> selectedRowIds() override;
    void clearGrid() override;
    void displayCurrentList() override;
    void addFailure(const QString &file, const QString &reason) override;
    void showFailures() override;
    void showDone() override;
    void showCancelled(int done, int listed) override;

private:
    QPointer<APIList> m_mp3List;
    std::function<void()> m_displayCurrentList;
};
