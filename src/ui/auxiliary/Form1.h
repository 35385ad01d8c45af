#pragma once

#include "ControlTable.h"
#include "UiContext.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
struct Notice;

// The auxiliary calculator window: steel weights for the supporting frame, screen size from
// area at 4:3 or 16:9, and the feed cable for a total power, beside buttons that open the steel
// reference tables. Each panel reads its own fields and writes its own results; nothing is
// kept between openings, because the opener creates a new window every time.
class Form1 : public QDialog {
    Q_OBJECT

public:
    explicit Form1(const UiContext &context, QWidget *parent = nullptr);

    // The banner frame on show; 0 at load, so the first tick shows Image1(1).
    qint16 bannerIndex() const { return bannerIndex_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void bindControls();
    void connectHandlers();
    void load();

    void pipeClicked();
    void squareTubeClicked();
    void plateClicked();
    void rectangularTubeClicked();
    void areaToSidesClicked();
    void sidesToAreaClicked();
    void knownSideChanged();
    void cableClicked();
    void advanceBanner();
    void setPanelsEnabled(bool enabled);
    void showNotice(const Notice &notice);
    bool onBackground(const QMouseEvent *event) const;

    UiContext context_;
    qint16 bannerIndex_ = 0;
    WindowControls controls_;

    // Controls, named as the window's designer named them.
    QGroupBox *Frame1 = nullptr;
    std::array<QGroupBox *, 6> Frame2{};
    std::array<QLineEdit *, 4> Text1{};
    std::array<QLineEdit *, 3> Text2{};
    std::array<QLineEdit *, 4> Text3{};
    std::array<QLineEdit *, 4> Text4{};
    std::array<QLineEdit *, 3> Text5{};
    std::array<QLineEdit *, 3> Text6{};
    std::array<QLineEdit *, 3> Text7{};
    QLabel *Label1_5 = nullptr; // "Label1(5)": the pipe weight's unit, "公斤/米" or the total's
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QPushButton *Command10 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QRadioButton *Option4 = nullptr;
    QRadioButton *Option5 = nullptr;
    QRadioButton *Option6 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    std::array<QLabel *, 5> Image1{};
    QTimer *Timer1 = nullptr;
};
