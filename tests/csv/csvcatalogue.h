#pragma once
// A catalogue in a temporary directory with the shipped media list, and
// files written beside it, for the import and export tests.
#include "csv/importcontroller.h"
#include "csv/importprocess.h"
#include "maintenance/batchrun.h"
#include "maintenance/fixture.h"
#include "store/standardmedia.h"

struct CsvCatalogue : MaintenanceCatalogue {
    CsvCatalogue()
    {
        cx::TableUse use(*program, {cx::TableId::Media});
        cx::fillStandardMedia(*program);
    }

    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("songs.csv"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The targets' index by the field's name ("MUS:Title").
    static int target(const QString &name)
    {
        const auto &targets = cx::importTargets();
        for (int i = 0; i < targets.size(); ++i)
            if (QString(targets.at(i)) == name)
                return i;
        qFatal("no target %s", qPrintable(name));
    }
};
