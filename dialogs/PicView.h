#pragma once

// The progress window shown while a text is hidden or extracted: a frameless strip with a
// percentage gauge, which the user may drag anywhere by the panel around the gauge.

#include <QWidget>

class QFrame;

// A horizontal bar gauge from 0 to 100 with the percentage centred on it.
class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    int Progress() const { return progress_; }
    void SetProgress(int percent); // clamped to 0..100
    QString Text() const;          // what the bar shows: "40%"

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
};

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    QFrame* Panel1;
    TGauge* Gauge1;

    // Sets the gauge; values below 0 show as 0, above 100 as 100.
    void SetProgress(int percent);

    // Handlers. Positions are in Panel1's coordinates.
    void FormShow();
    void Panel1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void Panel1MouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void Panel1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

    // Drag state.
    bool DragActive = false;
    int DragStartX = 0;
    int DragStartY = 0;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm4* Form4;
