/*
 * Shows the counts of a text and, for each depth from 1 to 8, the picture size needed to hide it.
 * The counts must be set before the window is shown, because onShow fills the labels and the grid
 * from them. Choosing a grid row opens a note on that depth, and clicking the underlined label
 * opens a hint about the rows.
 */
#include "dialogs/EstimateWindow.h"

#include "codec/Capacity.h"
#include "common/MessageBox.h"
#include "codec/texts/Texts.h"
#include "dialogs/StringGrid.h"

#include <QMouseEvent>
#include <array>

EstimateWindow* estimateWindow = nullptr;

namespace {

// Indexed by depth; entry 0 only keeps the numbering aligned, since showDepthNote turns away rows
// below 1.
const std::array<const char*, 9> kDepthNotes = {
    "",
    "Качество картинки вообще не изменится.",
    "Возможно незначительное изменение картинки, в большинстве случаев не ощущаемое глазом.",
    "Могут появиться некоторые блики, не портящие картинку в целом.",
    "Появятся пятна и цветовые полосы; искажение будет ощущаться глазом.",
    "Качество картинки снизится, упадет гамма цветов.",
    "Картинка станет очень плохого качества; многочисленные пятна испортят ее внешний вид.",
    "Ужасное качество картинки, станет вообще трудно разобрать, что на ней изображено.",
    "Вся информация о картинке будет потеряна; на экране получится беспорядочный набор цветов.",
};

} // namespace

EstimateWindow::EstimateWindow(QWidget* parent) : FixedDialog(parent) {
    setupUi(this);
    // Must follow setupUi: it fixes the window at the size the form gave it and attaches the Enter
    // handling to the buttons that exist by then. It also changes the font, so the labels are
    // fitted to their text only afterwards.
    setUpForm();

    QFont link = noteLink->font();
    link.setUnderline(true);
    noteLink->setFont(link);
    QPalette maroon = noteLink->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    noteLink->setPalette(maroon);
    for (QLabel* l : {introLabel, printableLabel, controlLabel, totalLabel, linesLabel, gridLabel,
                      noteLink, noteLabel, noteEndLabel})
        l->adjustSize();
    // A QLabel has no clicked signal, so eventFilter puts the click together from mouse events.
    noteLink->installEventFilter(this);

    estimateGrid->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    estimateGrid->setLineWidth(2);
    // Two columns and nine rows: the headings in row 0, then a row for each depth.
    estimateGrid->setShape(2, 9, 142, 16);

    connect(okButton, &QPushButton::clicked, this, &QWidget::close);
    connect(estimateGrid, &StringGrid::rowChosen, this, &EstimateWindow::showDepthNote);
}

void EstimateWindow::onShow() {
    printableValue->setText(groupDigits(counts_.printable));
    controlValue->setText(groupDigits(counts_.control));
    totalValue->setText(groupDigits(counts_.total));
    linesValue->setText(groupDigits(counts_.lines));
    // A label is read by its name, its caption here: the figure goes with it as the description.
    for (QLabel* figure : {printableValue, controlValue, totalValue, linesValue})
        figure->setAccessibleDescription(figure->text());
    estimateGrid->setCell(0, 0, Texts::depthHeading());
    estimateGrid->setCell(1, 0, Texts::sizeHeading());
    // A text larger than the record's count can hold is refused by the hide.
    const bool hideable = counts_.total > 0 && counts_.total <= kMaxTextChars;
    // The row number is the depth itself, which showDepthNote relies on. With an empty or too long
    // text, every row says that hiding is unavailable.
    for (int r = 1; r <= 8; ++r) {
        estimateGrid->setCell(0, r, Texts::depthName(r));
        estimateGrid->setCell(1, r,
                              hideable ? QLatin1Char('>') +
                                             groupDigits(neededPictureSize(counts_.total, r))
                                       : QStringLiteral("Запись недоступна"));
    }
    okButton->setFocus();
}

void EstimateWindow::showNoteHelp() {
    message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
            QStringLiteral("Щелчок по строке в таблице - получить дополнительную информацию."));
}

void EstimateWindow::showDepthNote() {
    const int r = estimateGrid->dataRow();
    // Keeps the heading row and anything outside the table from indexing kDepthNotes.
    if (r < 1 || r > 8)
        return;
    message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
            Texts::depthName(r) + QStringLiteral(":\n\r") + QString::fromUtf8(kDepthNotes[r]));
}

bool EstimateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == noteLink) {
        // A click: the left button pressed and released over the label.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            // Qt reports the second press of a quick double click as a DblClick event, so both
            // types arm the click; otherwise every second fast click would be lost.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                noteLinkPressed_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton && noteLinkPressed_) {
                // Cleared wherever the button is released, so a press dragged off the label is
                // dropped and cannot complete a later click.
                noteLinkPressed_ = false;
                if (noteLink->rect().contains(m->position().toPoint()))
                    showNoteHelp();
            }
        }
    }
    // The mouse events are only observed here; the base class decides whether they go on to the
    // label.
    return QDialog::eventFilter(watched, event);
}
