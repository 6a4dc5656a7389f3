#include "dialogs/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Whole-row selection marks the current row already; a focus frame around one cell of it
// would only suggest that cells can be picked one by one.
class NoFocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, o, index);
    }
};

} // namespace

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setItemDelegate(new NoFocusFrameDelegate(this));
    verticalHeader()->hide();
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    header->setMinimumSectionSize(1);
}

void StringGrid::setShape(int colCount, int rowCount, int colWidth, int rowHeight) {
    setColumnCount(colCount);
    setRowCount(rowCount - 1);
    // A section holds its cell and the grid line after it.
    horizontalHeader()->setDefaultSectionSize(colWidth + 1);
    verticalHeader()->setDefaultSectionSize(rowHeight + 1);
    horizontalHeader()->setFixedHeight(rowHeight + 1);
    for (int c = 0; c < colCount; ++c) {
        if (horizontalHeaderItem(c) == nullptr)
            setHorizontalHeaderItem(c, new QTableWidgetItem);
        for (int r = 0; r < rowCount - 1; ++r)
            if (item(r, c) == nullptr)
                setItem(r, c, new QTableWidgetItem);
    }
    if (rowCount > 1)
        setDataRow(1);
}

QString StringGrid::cell(int col, int row) const {
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return it != nullptr ? it->text() : QString();
}

void StringGrid::setCell(int col, int row, const QString& text) {
    QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    if (it != nullptr)
        it->setText(text);
}

int StringGrid::dataRow() const {
    return currentRow() + 1;
}

void StringGrid::setDataRow(int row) {
    setCurrentCell(row - 1, std::max(currentColumn(), 0));
}

QRect StringGrid::rowRect(int row) const {
    if (row == 0)
        return horizontalHeader()->rect();
    return visualRect(model()->index(row - 1, 0))
        .united(visualRect(model()->index(row - 1, columnCount() - 1)));
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    // Handled here rather than by the view: no modifier may clear the selection, and the row
    // that counts is the one under the press, whatever the drag does after it.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid()) {
        pressedRow_ = 0;
        return;
    }
    pressedRow_ = at.row() + 1;
    setCurrentCell(at.row(), at.column());
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressedRow_ == 0)
        return;
    pressedRow_ = 0;
    emit rowChosen();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    const int now = currentRow();
    if (now < 0)
        return;
    // Ctrl+Space would unselect the current row; it stays selected.
    if (!selectionModel()->isRowSelected(now, QModelIndex()))
        selectRow(now);
    if (now != before)
        emit rowChosen();
}

// With whole rows selected, Home and End go to the first and the last row, as with Ctrl.
QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((action == MoveHome || action == MoveEnd) && rowCount() > 0) {
        const int row = action == MoveHome ? 0 : rowCount() - 1;
        return model()->index(row, std::max(currentColumn(), 0));
    }
    return QTableWidget::moveCursor(action, modifiers);
}

// Typing a letter does not jump to a row.
void StringGrid::keyboardSearch(const QString&) {}
