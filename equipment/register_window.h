#pragma once
#include "equipment/equipment_store.h"
#include "platform/forms.h"
#include "widgets/record_editor.h"
#include <memory>
#include <optional>

class DepartmentTree;
class FlexGrid;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
class TreeView;
namespace equipment {
class LazyEquipmentTree;
}

// A small register per piece of equipment of the user's own department (spare parts, archived
// documents): department and equipment trees on the left, the rows of the chosen piece in a
// read-only grid, one row at a time edited in the panel below it.
class EquipmentRegisterWindow : public Form {
public:
    struct Texts {
        QString caption, frame;
        QStringList labels, headers;
        QList<int> alignments;            // per data column: left (1) or right (7)
        QString nameMissing;              // 确定 with an empty name
        QString deleteQuestion;           // "确认删除 " + name + this
        QString kind;                     // names a row another desk saved meanwhile ("这条备品备件记录")
    };
    // A row of the register as read: its texts per column, in the register's order.
    struct Line {
        qint64 id = 0;
        QStringList values;
    };
    EquipmentRegisterWindow(const equipment::Register& reg, const Texts& texts);
    ~EquipmentRegisterWindow() override;
    QSize sizeHint() const override { return {1100, 700}; }

    QLineEdit* departmentBox;         // the chosen department (under 请选择部门)
    TreeView* departmentTree;         // departments
    TreeView* equipmentTree;          // 请选择设备: categories and the department's equipment in use
    QGroupBox* rowsGroup;             // titled as the register
    FlexGrid* rowGrid;                // the chosen piece's rows; ID in the hidden last column
    QList<QLineEdit*> fieldBoxes;     // the panel, one box per column of the register (名称 first)
    QPushButton* addButton;           // 新增 / 取消
    QPushButton* saveButton;          // 确定
    QPushButton* deleteButton;        // 删除
    QPushButton* exitButton;          // 退出
    QStatusBar* statusBar;

    void Form_Load() override;

    // NoRow: a piece chosen, no row loaded; Editing: a row loaded; Adding: a new row (the boxes
    // may be filled from a row clicked meanwhile: 确定 then stores a copy).
    enum class Mode { NoRow, Editing, Adding };
    Mode mode() const { return m_editor.mode(); }

protected:
    // Extra buttons of a register, laid after 删除.
    QHBoxLayout* buttonBar() const { return m_buttons; }
    virtual void updateActions();
    // What 确定 refuses past the boxes' own rules, with the box to put the focus on; empty: none.
    virtual QString refusal(QWidget**) const { return {}; }
    // Before 确定 stores what was let through: a typed text put in the form it is stored in, in its
    // box.
    virtual void tidyTyped() {}
    QString equipmentCode() const { return m_equipment; }
    // The row loaded into the panel and not left for a new one (0: none).
    qint64 shownRow() const { return mode() == Mode::Editing ? m_editor.record().id : 0; }
    // That row's texts as read; nothing when 确定 stores a new row.
    const QStringList* shownValues() const { return mode() == Mode::Editing ? &m_editor.record().values : nullptr; }
    // The row's texts as the editor holds them: a box nobody typed into gives the value as read.
    QStringList editedValues() const { return m_editor.edited().values; }

private:
    void chooseDepartment(QTreeWidgetItem* node);
    void choosePiece(QTreeWidgetItem* node);
    void buildEquipmentTree();
    void fillGrid();
    void showClickedRow();
    void addOrCancel();
    void save();
    void remove();
    // False, told and the row shown as now stored, when another desk changed or deleted it
    // (`gone`: what a deleted row is told).
    bool written(equipment::SaveOutcome outcome, const QString& gone);
    int gridRowOf(qint64 id) const;
    // The grid row shown marked; -1 none.
    int markedRow() const;
    // The row loaded stays loaded only while the grid marks it.
    void followMark();
    // Marks the loaded row after a fill, or nothing when there is none.
    void markShownRow();

    const equipment::Register& m_reg;
    Texts m_texts;
    std::unique_ptr<DepartmentTree> m_departments;
    std::unique_ptr<equipment::LazyEquipmentTree> m_pieces;
    QHBoxLayout* m_buttons = nullptr;
    QString m_equipment;              // code of the piece whose rows the grid shows; empty: none chosen
    QList<Line> m_lines;              // the rows the grid shows, in its order
    bool m_filling = false;           // the grid is being filled: its marks come after
    RecordEditor<Mode, Line> m_editor{Mode::NoRow};   // the panel's state: its mode and row
};

// 设备备品备件管理
class EquipmentSparePartsWindow : public EquipmentRegisterWindow {
public:
    EquipmentSparePartsWindow();
    QLineEdit *quantityBox, *priceBox, *amountBox;   // 数量, 单价, 金额 among the boxes

protected:
    // 数量, 单价 and 金额 by their rule (equipment/spare_part_rules.h).
    QString refusal(QWidget** focus) const override;
    // A typed 数量 of "-0" is stored as the 0 it means.
    void tidyTyped() override;

private:
    // 金额 follows 数量 × 单价 in whole cents whenever either changes; with no product to take
    // (either empty, 数量 below zero, no number, beyond the money rule) it is left empty, and 确定
    // says why where there is a reason. A row shown keeps its stored 金额 until either changes.
    void workOutAmount();
};

// 设备资料档案: its rows may carry a file each.
class EquipmentDocumentsWindow : public EquipmentRegisterWindow {
public:
    EquipmentDocumentsWindow();
    QPushButton* uploadButton;        // 上传附件
    QPushButton* openFileButton;      // 打开附件
    QLabel* fileNameLabel;            // "附件：" and the attached file's name
    // Where the last file taken out was staged.
    QString lastOpened() const { return m_opened; }

protected:
    void updateActions() override;

private:
    void showFileName();
    void upload();
    void openFile();
    QString m_opened;
};
