#include "platform/ui/filechooser.h"

#include "platform/storage/cataloguefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace cx {

namespace {
// Types files by their names alone. The dialog's own provider asks the MIME
// database, which reads the first bytes of a file whose name does not settle
// its type: cantorix.db, -wal and -shm among them.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(QAbstractFileIconProvider::Folder);
        const QMimeType type = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        QIcon themed = QIcon::fromTheme(type.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(type.genericIconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }

    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileDialog::tr("Folder");
        const QMimeType type = m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return type.isDefault() || type.comment().isEmpty() ? QFileDialog::tr("File") : type.comment();
    }

private:
    QMimeDatabase m_types;
};

class FileChooserDialog : public QFileDialog
{
public:
    // icons outlives the dialog: the model's thread that types the files
    // uses it until the dialog's own destructor has stopped that thread.
    FileChooserDialog(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                      QAbstractFileIconProvider *icons)
        : QFileDialog(parent, caption, start.isEmpty() ? defaultChooserDirectory() : start, filter)
    {
        // A desktop's own dialog is out of our hands: it may read files to
        // type them, in this process.
        setOption(QFileDialog::DontUseNativeDialog);
        setIconProvider(icons);
    }

    void accept() override
    {
        for (const QString &file : selectedFiles()) {
            if (isCatalogueFile(file)) {
                QMessageBox::warning(
                    this, QCoreApplication::translate("cx::FileChooser", "Catalogue File"),
                    QCoreApplication::translate("cx::FileChooser",
                                                "%1 is a file of the catalogue this program works on.  Reading or "
                                                "writing it from here could damage the catalogue.  Please choose "
                                                "another file.")
                        .arg(QDir::toNativeSeparators(file)));
                return;
            }
        }
        QFileDialog::accept();
    }
};

QString choose(QWidget *parent, const QString &caption, const QString &start, const QString &filter, bool save)
{
    NameOnlyIconProvider icons;
    FileChooserDialog dialog(parent, caption, start, filter, &icons);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
} // namespace

QString defaultChooserDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString home = QDir::homePath();
    for (const QString &candidate : {documents, home}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()
            && QDir(candidate).canonicalPath() != QDir::current().canonicalPath())
            return candidate;
    }
    // The home directory is the working directory: begin above it.
    return QDir::rootPath();
}

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return choose(parent, caption, start, filter, false);
}

QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return choose(parent, caption, start, filter, true);
}

} // namespace cx
