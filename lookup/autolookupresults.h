// The proposals of the last automatic lookup job: one tag per selected file, its Comment the
// file's FileList index (empty for an entry that stands for no file).  The lookup job fills
// it and the result preview reads it; the program keeps exactly one.
#pragma once

#include "core/tags/tagrecord.h"

#include <QVector>

struct AutoLookupResults
{
    QVector<TagRecord> Records;
    qint32 Count = 0;
};
