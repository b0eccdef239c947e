// The program's own file list (FileList, TagIndex, UpdateFileIndexes) as the main window sees
// it.
#pragma once

#include "ui/mainfiles.h"

class ProgramFiles : public MainFiles
{
public:
    int count() const override;
    bool isDeleted(int n) const override;
    QString srcFile(int n) const override;
    int dataSource(int n) const override;
    void setDataSource(int n, int dataSource) override;
    bool isVAAlbum(int n) const override;
    QString tagItem(int n, int tagID, int item) const override;
    QString storedTagItem(int n, int tag, int item) const override;
    int whyUnknown(int n, int item) const override;
    bool hasValid(int n, int tag) const override;
    QString newFileName(int n) const override;
    void tagOffline(int n) override;
    void formatTag(int n) override;
    QList<int> tagIndex() const override;
    void updateFileIndexes() override;
    void autoRetag(int dataSource) override;
};

// The one instance the program hands to its main window.
ProgramFiles &programFiles();
