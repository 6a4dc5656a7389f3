#include "app/FileDialogs.h"
#include "app/Toolkit.h"
#include "common/FileName.h"
#include "common/MessageBox.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"
#include "tests/support/RawNames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names the dialog's file list shows in its folder.
QStringList listed(QFileDialog* dialog) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (view == nullptr)
        return names;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
        names << view->model()->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

struct Seen {
    QString title;
    QStringList filters;
    QString name;      // in the name field as it came up
    QString directory; // the folder it came up in
    QStringList firstFilterLists;
    QStringList allFilesLists;
    QStringList labels;
    QStringList buttons;
};

} // namespace

// The four real file dialogs, driven with keys: what they show, which files each filter lists,
// and which name each choice gives back.
class TestFileDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString oldDir_;
    QWidget parent_;

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // Executes `d`; once it is up, `steps` runs with it. False when the dialog never came up.
    bool run(FileDialog& d, bool* chosen, const std::function<void(QFileDialog*)>& steps) {
        ModalSteps modal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                         [&](QWidget* w) { steps(static_cast<QFileDialog*>(w)); });
        *chosen = d.execute();
        return modal.ran();
    }

    // Fills in what the dialog shows, and which files each filter lists once the folder is
    // read; the filter is changed with the arrow keys, as a user does.
    static void look(QFileDialog* dialog, Seen* seen) {
        seen->title = dialog->windowTitle();
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            seen->filters << types->itemText(i);
        seen->name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        seen->directory = dialog->directory().absolutePath();
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* l = dialog->findChild<QLabel*>(QLatin1String(label)))
                seen->labels << l->text();
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty())
                seen->buttons << b->text();
        QTest::qWait(200); // the folder is read in the background
        seen->firstFilterLists = listed(dialog);
        QWidget* back = focused();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_End); // "Все файлы", the last filter
        QTest::qWait(200);
        seen->allFilesLists = listed(dialog);
        QTest::keyClick(types, Qt::Key_Home);
        back->setFocus();
    }

    // Types `name` over whatever the name field holds and presses Enter.
    static void choose(QFileDialog* dialog, const QString& name) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QCOMPARE(focused(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (name.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, name);
        // Enter until it closes: the first may only close the completion list.
        for (int i = 0; i < 3 && dialog->isVisible(); ++i)
            QTest::keyClick(focused(), Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        oldDir_ = QDir::currentPath();
        FileDialogSeam::clear();
        MessageSeam::clear();
        QVERIFY(loadTranslations());
        for (const char* f : {"notes.txt", "picture.bmp", "noext", "preset.txt", "preset.bmp"})
            QVERIFY(writeWhole(path(f), "x"));
        parent_.show();
    }
    void cleanupTestCase() { QDir::setCurrent(oldDir_); }
    void init() { QDir::setCurrent(QDir::rootPath()); }

    void shows_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QStringList>("firstLists");
        const QString txt = QStringLiteral("Текстовые файлы (*.txt)");
        const QString bmp = QStringLiteral("Файлы точечных рисунков (*.bmp)");
        const QStringList texts{"notes.txt", "preset.txt"};
        const QStringList pictures{"picture.bmp", "preset.bmp"};
        QTest::newRow("open text")
            << int(FileDialog::OpenText) << "Открытие текста" << txt << "preset.txt" << texts;
        QTest::newRow("save text")
            << int(FileDialog::SaveText) << "Сохранение текста" << txt << "preset.txt" << texts;
        QTest::newRow("open picture")
            << int(FileDialog::OpenPicture) << "Открытие шифра из файла рисунка" << bmp
            << "preset.bmp" << pictures;
        QTest::newRow("save picture") << int(FileDialog::SavePicture) << "Шифрование в файл рисунка"
                                      << bmp << "preset.bmp" << pictures;
    }
    // Title, the two filters with their captions as given, the preset name in its folder,
    // and "Все файлы (*.*)" listing every file, the one without a dot too.
    void shows() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, first);
        QFETCH(QString, preset);
        QFETCH(QStringList, firstLists);
        FileDialog d(FileDialog::Kind(kind), &parent_);
        d.setFileName(path(preset.toUtf8()));
        Seen seen;
        bool chosen = false;
        QVERIFY(run(d, &chosen, [&](QFileDialog* dialog) {
            look(dialog, &seen);
            QTest::keyClick(focused(), Qt::Key_Escape);
        }));
        QVERIFY(!chosen);
        QCOMPARE(seen.title, title);
        // Pictures: the BMP filter first, then every other kind the program takes.
        const QStringList others =
            kind == FileDialog::OpenText || kind == FileDialog::SaveText
                ? QStringList{}
                : QStringList{"Картинки PNG (*.png)",
                              "Все картинки (BMP, PNG, JPEG, GIF, TIFF, WebP...)"};
        QCOMPARE(seen.filters, QStringList{first} + others + QStringList{"Все файлы (*.*)"});
        QCOMPARE(seen.name, preset);
        QCOMPARE(seen.directory, QDir(dir_.path()).absolutePath());
        QCOMPARE(seen.firstFilterLists, firstLists);
        QCOMPARE(seen.allFilesLists,
                 (QStringList{"noext", "notes.txt", "picture.bmp", "preset.bmp", "preset.txt"}));
        QCOMPARE(d.fileName(), path(preset.toUtf8()));
    }

    // The name given back for what is typed: the default extension only for a new name
    // without one; an existing file, whatever its extension or none, as typed.
    void chooses_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        const struct {
            FileDialog::Kind kind;
            const char* name;
            const char* ext;
            const char* other;
        } kinds[] = {{FileDialog::OpenText, "open text", "txt", "picture.bmp"},
                     {FileDialog::SaveText, "save text", "txt", "picture.bmp"},
                     {FileDialog::OpenPicture, "open picture", "bmp", "notes.txt"},
                     {FileDialog::SavePicture, "save picture", "bmp", "notes.txt"}};
        for (const auto& k : kinds) {
            QTest::addRow("%s: preset name", k.name)
                << int(k.kind) << QString() << QStringLiteral("preset.") + k.ext;
            QTest::addRow("%s: new name without extension", k.name)
                << int(k.kind) << "fresh" << QStringLiteral("fresh.") + k.ext;
            QTest::addRow("%s: existing file without extension", k.name) << int(k.kind) << "noext"
                                                                         << "noext";
            QTest::addRow("%s: existing file of the other extension", k.name)
                << int(k.kind) << k.other << k.other;
            QTest::addRow("%s: new name with a dot", k.name) << int(k.kind) << "a.b"
                                                             << "a.b";
        }
    }
    void chooses() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        FileDialog d(FileDialog::Kind(kind), &parent_);
        const QString preset = kind == FileDialog::OpenText || kind == FileDialog::SaveText
                                   ? QStringLiteral("preset.txt")
                                   : QStringLiteral("preset.bmp");
        d.setFileName(path(preset.toUtf8()));
        bool ok = false;
        QVERIFY(run(d, &ok, [&](QFileDialog* dialog) {
            if (typed.isEmpty()) {
                for (int i = 0; i < 3 && dialog->isVisible(); ++i)
                    QTest::keyClick(focused(), Qt::Key_Return);
            } else {
                choose(dialog, typed);
            }
        }));
        QVERIFY(ok);
        QCOMPARE(d.fileName(), QDir(dir_.path()).absoluteFilePath(chosen));
        QCOMPARE(QDir::currentPath(), QDir(dir_.path()).absolutePath());
    }

    // Names that are not UTF-8. The dialog's model lists no such file (it looks for it under
    // the name it decoded, each such byte as U+FFFD, and finds nothing), so a user reaches one
    // by typing or pasting that name: it is taken as the one real file that looks so, refused
    // with a message when several do, and a new file of exactly the name typed when none does.
    // A preset name is given back as it was when the user keeps it.
    void namesThatAreNoUtf8_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QByteArray>("preset"); // empty: none
        QTest::addColumn<QString>("typed");     // empty: the preset kept
        QTest::addColumn<QByteArray>("chosen"); // empty: refused
        QTest::addColumn<QStringList>("named"); // in the refusal
        const QString r = QStringLiteral("\uFFFD");
        QTest::newRow("the one file that looks so")
            << int(FileDialog::OpenPicture) << QList<QByteArray>{"pic\xFF.bmp", "pic.bmp"}
            << QByteArray() << "pic" + r + ".bmp" << QByteArray("pic\xFF.bmp") << QStringList();
        QTest::newRow("two bytes, in a save dialog")
            << int(FileDialog::SaveText) << QList<QByteArray>{"o\xFF\xFE.txt"} << QByteArray()
            << "o" + r + r + ".txt" << QByteArray("o\xFF\xFE.txt") << QStringList();
        QTest::newRow("a folder that is not UTF-8")
            << int(FileDialog::OpenText) << QList<QByteArray>{"d\x80/notes.txt"} << QByteArray()
            << "d" + r + "/notes.txt" << QByteArray("d\x80/notes.txt") << QStringList();
        QTest::newRow("several look alike")
            << int(FileDialog::OpenText) << QList<QByteArray>{"o\xFF.txt", "o\xFE.txt"}
            << QByteArray() << "o" + r + ".txt" << QByteArray()
            << QStringList{"o\\xFE.txt", "o\\xFF.txt"};
        QTest::newRow("one is U+FFFD itself")
            << int(FileDialog::OpenText) << QList<QByteArray>{"o\xFF.txt", "o\xEF\xBF\xBD.txt"}
            << QByteArray() << "o" + r + ".txt" << QByteArray()
            << QStringList{"o\\xFF.txt", "o" + r + ".txt"};
        QTest::newRow("a new name with U+FFFD")
            << int(FileDialog::SaveText) << QList<QByteArray>{"o\xFF.bin"} << QByteArray()
            << "n" + r + ".txt" << QByteArray("n\xEF\xBF\xBD.txt") << QStringList();
        QTest::newRow("the preset kept among look-alikes")
            << int(FileDialog::SavePicture) << QList<QByteArray>{"p\xFF.bmp", "p\xFE.bmp"}
            << QByteArray("p\xFE.bmp") << QString() << QByteArray("p\xFE.bmp") << QStringList();
    }
    void namesThatAreNoUtf8() {
        QFETCH(int, kind);
        QFETCH(QList<QByteArray>, files);
        QFETCH(QByteArray, preset);
        QFETCH(QString, typed);
        QFETCH(QByteArray, chosen);
        QFETCH(QStringList, named);
        RawTempDir folder;
        QVERIFY(folder.isValid());
        for (const QByteArray& f : files) {
            if (f.contains('/'))
                QCOMPARE(::mkdir(folder.filePath(f.left(f.indexOf('/'))).constData(), 0755), 0);
            QVERIFY(writeRaw(folder.filePath(f), "x"));
        }
        MessageSeam::Guard boxes;
        FileDialog d(FileDialog::Kind(kind), &parent_);
        // Without a preset the dialog opens in the current folder. A preset it cannot list
        // stays selected there while the folder is read and may disable its Open button.
        QCOMPARE(::chdir(folder.path().constData()), 0);
        if (!preset.isEmpty())
            d.setFileName(fileNameFromBytes(folder.filePath(preset)));
        bool ok = false;
        QVERIFY(run(d, &ok, [&](QFileDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            if (!typed.isEmpty()) {
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Delete);
                typeText(edit, typed);
            }
            // Its Open or Save button, clicked: once the folder is read, the completion list
            // holds Enter pressed in the name field here.
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QVERIFY(buttons);
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    QTest::mouseClick(b, Qt::LeftButton);
        }));
        const QList<MessageSeam::Event> shown = MessageSeam::takeBoxes();
        if (chosen.isEmpty()) {
            QVERIFY(!ok);
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MsgKind::Error);
            for (const QString& name : named)
                QVERIFY2(shown[0].text.contains(name), qPrintable(shown[0].text));
            return;
        }
        QVERIFY(ok);
        QVERIFY(shown.isEmpty());
        const QByteArray real = folder.filePath(chosen);
        QCOMPARE(fileNameBytes(d.fileName()), real);
        QVERIFY(isRegularFile(d.fileName()) == files.contains(chosen));
        char cwd[4096];
        QVERIFY(::getcwd(cwd, sizeof cwd));
        QCOMPARE(QByteArray(cwd), real.left(real.lastIndexOf('/')));
    }

    // The standard dialogs speak Russian; the message boxes keep the captions and the button
    // labels the program gives them.
    void russianDialogsEnglishBoxes() {
        FileDialog d(FileDialog::OpenText, &parent_);
        d.setFileName(path("preset.txt"));
        Seen seen;
        bool chosen = false;
        QVERIFY(run(d, &chosen, [&](QFileDialog* dialog) {
            look(dialog, &seen);
            QTest::keyClick(focused(), Qt::Key_Escape);
        }));
        QCOMPARE(seen.labels.size(), 3);
        for (const QString& label : seen.labels)
            QVERIFY2(label.contains(QRegularExpression(QStringLiteral("^[А-Яа-яЁё &:]+$"))),
                     qPrintable(seen.labels.join(" | ")));
        QVERIFY2(seen.buttons.contains(QStringLiteral("Отмена")),
                 qPrintable(seen.buttons.join(" | ")));

        const struct {
            MsgKind kind;
            MsgButtons buttons;
            const char* caption;
            QStringList labels;
        } boxes[] = {
            {MsgKind::Warning, MsgButtons::Ok, "Warning", {"OK"}},
            {MsgKind::Error, MsgButtons::Ok, "Error", {"OK"}},
            {MsgKind::Information, MsgButtons::Ok, "Information", {"OK"}},
            {MsgKind::Confirmation, MsgButtons::YesNo, "Confirm", {"&No", "&Yes"}},
            {MsgKind::Confirmation, MsgButtons::YesNoCancel, "Confirm", {"&No", "&Yes", "Cancel"}},
        };
        for (const auto& b : boxes) {
            QString caption;
            QStringList labels;
            QTimer::singleShot(0, this, [&] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(box);
                caption = box->windowTitle();
                for (auto* button : box->findChildren<QAbstractButton*>())
                    labels << button->text();
                QTest::keyClick(box, Qt::Key_Escape);
                if (box->isVisible())
                    QTest::keyClick(box, Qt::Key_Return);
            });
            showMessageBox(b.kind, b.buttons, QStringLiteral("Текст"));
            labels.sort();
            QCOMPARE(caption, QString::fromLatin1(b.caption));
            QCOMPARE(labels, b.labels);
        }
    }
};

QTEST_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
