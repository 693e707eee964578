#pragma once
// "Enter Picture...": asks for a field's picture in the import and export
// windows. The entry starts with the current picture; "&OK" takes it only
// when the check accepts it (pictures begin with "@"), and otherwise selects
// the entry again; "&Cancel" or closing keeps the old picture.
#include <QDialog>

#include <functional>

class QLineEdit;

namespace cx {

class PictureDialog : public QDialog
{
    Q_OBJECT
public:
    using Check = std::function<bool(const QString &picture)>;

    PictureDialog(const QString &current, Check check, QWidget *parent = nullptr);

    QLineEdit *entry() const { return m_entry; }
    QString picture() const;

    // The new picture, or blank when the user kept the old one.
    static QString ask(const QString &current, const Check &check, QWidget *parent);

    void accept() override;

private:
    QLineEdit *m_entry;
    Check m_check;
};

} // namespace cx
