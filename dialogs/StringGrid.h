#pragma once

// A grid of text cells whose top row is a fixed header row: rows count from 0 (the header),
// the data rows from 1. The current row is always a whole selected data row, and the grid
// reports a row as chosen (rowChosen) when the left button is released after a press on a data row,
// or when the keyboard moves the current row.

#include <QTableWidget>

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    // Shape: columns and rows (the header row included), each cell's width and height
    // without the grid line that follows it.
    void setShape(int colCount, int rowCount, int colWidth, int rowHeight);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    int dataRow() const;          // current data row, 1 and up
    void setDataRow(int row);     // makes a data row current; reports nothing
    QRect rowRect(int row) const; // where a row lies, in viewport coordinates (the header's
                                  // own coordinates for row 0)

signals:
    void rowChosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    int pressedRow_ = 0; // data row under the left button's press, 0 when none
};
