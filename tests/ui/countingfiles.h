// A file list that hands every call on to another and counts, per file, how often a new name
// was asked for: the one dear step of building a grid row, so the count tells how many times
// each file's row was built.
#pragma once

#include "ui/mainfiles.h"

#include <QHash>

class CountingFiles : public MainFiles
{
public:
    explicit CountingFiles(MainFiles &files) : m_files(files) {}

    // Row builds per file index since the last reset.
    const QHash<int, int> &newNames() const { return m_newNames; }
    int newNameCount() const
    {
        int sum = 0;
        for (int count : m_newNames)
            sum += count;
        return sum;
    }
    void reset() { m_newNames.clear(); }

    int count() const override { return m_files.count(); }
    bool isDeleted(int n) const override { return m_files.isDeleted(n); }
    QString srcFile(int n) const override { return m_files.srcFile(n); }
    int dataSource(int n) const override { return m_files.dataSource(n); }
    void setDataSource(int n, int dataSource) override { m_files.setDataSource(n, dataSource); }
    bool isVAAlbum(int n) const override { return m_files.isVAAlbum(n); }
    QString tagItem(int n, int tagID, int item) const override
    {
        return m_files.tagItem(n, tagID, item);
    }
    int whyUnknown(int n, int item) const override { return m_files.whyUnknown(n, item); }
    bool hasValid(int n, int tag) const override { return m_files.hasValid(n, tag); }
    QString newFileName(int n) const override
    {
        ++m_newNames[n];
        return m_files.newFileName(n);
    }
    void tagOffline(int n) override { m_files.tagOffline(n); }
    void formatTag(int n) override { m_files.formatTag(n); }
    QList<int> tagIndex() const override { return m_files.tagIndex(); }
    void updateFileIndexes() override { m_files.updateFileIndexes(); }
    void autoRetag(int dataSource) override { m_files.autoRetag(dataSource); }

private:
    MainFiles &m_files;
    mutable QHash<int, int> m_newNames;
};
