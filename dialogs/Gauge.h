#pragma once

#include <QWidget>

// A horizontal bar gauge from 0 to 100 with the percentage centred on it.
class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    int progress() const { return progress_; }
    void setProgress(int percent); // clamped to 0..100
    QString text() const;          // what the bar shows: "40%"

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
};
