#pragma once
// "Select Add Mode": the small chooser the song form shows, when the AddMode
// setting says to ask, before a new song: "Compilation", "Single Artist" or
// "Normal" under "Mode", and "&Ok". The song form looks at the first letter
// of the answer.
#include <QDialog>

class QRadioButton;

namespace cx
{

class SelectAddType : public QDialog
{
    Q_OBJECT
public:
    explicit SelectAddType(QWidget *parent = nullptr);

    // The chosen mode: "Compilation", "Single Artist" or "Normal".
    QString choice() const;

private:
    QRadioButton *m_compilation;
    QRadioButton *m_singleArtist;
    QRadioButton *m_normal;
};

// Runs the chooser and returns the chosen mode; closing it without
// "&Ok" chooses "Normal", the song form as it is.
QString runSelectAddType(QWidget *parent = nullptr);

} // namespace cx
