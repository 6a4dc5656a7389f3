#include "dialogs/EstimateWindow.h"

#include "ui_EstimateWindow.h"

#include "codec/Capacity.h"
#include "codec/texts/Texts.h"
#include "common/MessageBox.h"
#include "dialogs/StringGrid.h"
#include "dialogs/WindowTexts.h"

#include <QMouseEvent>

EstimateWindow::~EstimateWindow() = default;

EstimateWindow::EstimateWindow(QWidget* parent)
    : FixedDialog(parent), ui_(std::make_unique<Ui::EstimateWindow>()) {
    ui_->setupUi(this);
    setUpForm();

    QFont link = ui_->noteLink->font();
    link.setUnderline(true);
    ui_->noteLink->setFont(link);
    QPalette maroon = ui_->noteLink->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    ui_->noteLink->setPalette(maroon);
    for (QLabel* l :
         {ui_->introLabel, ui_->printableLabel, ui_->controlLabel, ui_->totalLabel, ui_->linesLabel,
          ui_->gridLabel, ui_->noteLink, ui_->noteLabel, ui_->noteEndLabel})
        l->adjustSize();
    ui_->noteLink->installEventFilter(this);

    ui_->estimateGrid->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ui_->estimateGrid->setLineWidth(2);
    ui_->estimateGrid->setShape(2, 9, 142, 16);

    connect(ui_->okButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->estimateGrid, &StringGrid::rowChosen, this, &EstimateWindow::showDepthNote);
}

void EstimateWindow::onShow() {
    ui_->printableValue->setText(groupDigits(counts_.printable));
    ui_->controlValue->setText(groupDigits(counts_.control));
    ui_->totalValue->setText(groupDigits(counts_.total));
    ui_->linesValue->setText(groupDigits(counts_.lines));
    // A label is read by its name, its caption here: the figure goes with it as the description.
    for (QLabel* figure :
         {ui_->printableValue, ui_->controlValue, ui_->totalValue, ui_->linesValue})
        figure->setAccessibleDescription(figure->text());
    ui_->estimateGrid->setCell(0, 0, Texts::depthHeading());
    ui_->estimateGrid->setCell(1, 0, Texts::sizeHeading());
    // A text larger than the record's count can hold is refused by the hide.
    const bool hideable = counts_.total > 0 && counts_.total <= kMaxTextChars;
    for (int r = 1; r <= 8; ++r) {
        ui_->estimateGrid->setCell(0, r, Texts::depthName(r));
        ui_->estimateGrid->setCell(1, r,
                                   hideable ? QLatin1Char('>') +
                                                  groupDigits(neededPictureSize(counts_.total, r))
                                            : WindowTexts::hideUnavailable());
    }
    ui_->okButton->setFocus();
}

void EstimateWindow::showNoteHelp() {
    message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
            WindowTexts::estimateNoteHelp());
}

void EstimateWindow::showDepthNote() {
    const int r = ui_->estimateGrid->dataRow();
    if (r < 1 || r > 8)
        return;
    message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
            Texts::depthName(r) + QStringLiteral(":\n\r") + WindowTexts::depthNote(r));
}

bool EstimateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->noteLink) {
        // A click: the left button pressed and released over the label.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                noteLinkPressed_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton && noteLinkPressed_) {
                noteLinkPressed_ = false;
                if (ui_->noteLink->rect().contains(m->position().toPoint()))
                    showNoteHelp();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
