#pragma once

#include <QProgressBar>

// A horizontal bar gauge from 0 to 100 with the percentage centred on it. It is the toolkit's
// progress bar drawn in its own way, so that a screen reader announces a progress bar with
// its value.
class Gauge : public QProgressBar {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    int progress() const { return value(); }
    void setProgress(int percent); // clamped to 0..100
    QString text() const override; // what the bar shows: "40%"

protected:
    void paintEvent(QPaintEvent* event) override;
};
