#include "dialogs/EstimateWindow.h"

#include "codec/Capacity.h"
#include "common/MessageBox.h"
#include "common/State.h"
#include "common/Texts.h"
#include "dialogs/StringGrid.h"

#include <QMouseEvent>
#include <array>

EstimateWindow* estimateWindow = nullptr;

namespace {

const std::array<const char*, 9> DepthNotes = {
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
    SetUpForm();

    QFont link = Label6->font();
    link.setUnderline(true);
    Label6->setFont(link);
    QPalette maroon = Label6->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    Label6->setPalette(maroon);
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label9, Label6, Label7, Label8})
        l->adjustSize();
    Label6->installEventFilter(this);

    StringGrid1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StringGrid1->setLineWidth(2);
    StringGrid1->SetShape(2, 9, 142, 16);

    connect(BitBtn1, &QPushButton::clicked, this, &EstimateWindow::BitBtn1Click);
    connect(StringGrid1, &TStringGrid::Click, this, &EstimateWindow::StringGrid1Click);
}

void EstimateWindow::FormShow() {
    StaticText1->setText(GroupDigits(PrintableChars));
    StaticText2->setText(GroupDigits(ControlChars));
    StaticText3->setText(GroupDigits(TotalChars));
    StaticText4->setText(GroupDigits(LineCount));
    StringGrid1->SetCell(0, 0, Texts::DepthHeading());
    StringGrid1->SetCell(1, 0, Texts::SizeHeading());
    for (int r = 1; r <= 8; ++r) {
        StringGrid1->SetCell(0, r, Texts::DepthName(r));
        StringGrid1->SetCell(1, r,
                             TotalChars > 0
                                 ? QLatin1Char('>') + GroupDigits(NeededPictureSize(TotalChars, r))
                                 : QStringLiteral("Запись недоступна"));
    }
    BitBtn1->setFocus();
}

void EstimateWindow::BitBtn1Click() {
    close();
}

void EstimateWindow::Label6Click() {
    Message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
            QStringLiteral("Щелчок по строке в таблице - получить дополнительную информацию."));
}

void EstimateWindow::StringGrid1Click() {
    const int r = StringGrid1->Row();
    if (r < 1 || r > 8)
        return;
    Message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
            Texts::DepthName(r) + QStringLiteral(":\n\r") + QString::fromUtf8(DepthNotes[r]));
}

bool EstimateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label6) {
        // A click: the left button pressed and released over the label.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                label6Pressed_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton && label6Pressed_) {
                label6Pressed_ = false;
                if (Label6->rect().contains(m->position().toPoint()))
                    Label6Click();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
