#pragma once
// 巡查标签生成: QR labels fixed on the site and scanned by the inspection client. A title and up to
// ten inspection items of the project's category make a label; labels are stored, listed,
// reloaded, previewed and printed square at a size in millimetres.
#include "projects/transactions/transaction_commands.h"
#include "projects/transactions/transaction_records_store.h"
#include <QImage>
#include <memory>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class clsQRCode;

namespace transactions {

class LabelsPage : public TransactionPage {
    Q_OBJECT
public:
    explicit LabelsPage(QWidget* parent = nullptr);
    ~LabelsPage() override;
    void showProject(const CommandContext& context) override;

    QLineEdit* titleBox;        // 巡检标签标题
    FlexGrid* itemGrid;         // 巡检项目设置（每张标签最多10个巡检项目）
    QTreeWidget* itemTree;      // the items of the project's category, shown while picking
    QLabel* previewSymbol;      // 巡检二维码标签预览
    QLabel* previewTitle;
    FlexGrid* labelList;        // 已生成标签列表
    QLineEdit* sizeBox;         // 二维码标签打印尺寸
    QLabel* sizeCaption;        // "×70毫米"
    QPushButton* storeButton;   // 确定
    QPushButton* printButton;   // 打印
    QPushButton* previewButton; // 预览
    QPushButton* newButton;     // 新增

    // The PDF of the last label printed to a file.
    QString lastPrintFile() const { return m_printFile; }

private:
    void fillTree();
    void loadLabels();
    void showItems();
    void gridClicked();
    // Writes the item into the current row and puts the tree away; false for a group node or an
    // item the label holds already (told).
    bool pickNode(QTreeWidgetItem* node);
    void preview();
    void store();
    void print();
    void newLabel();
    void reloadLabel();
    void updateActions();
    QString currentPayload() const;

    Connection* m_conn = nullptr;
    projects::records::Project m_project;
    QString m_userCode;
    QList<projects::records::LabelItem> m_items;   // the grid's rows; the last one is where a pick goes
    QList<projects::records::StoredLabel> m_labels;
    bool m_storeAllowed = true;
    std::unique_ptr<clsQRCode> m_qr;
    QString m_printFile;
};

}
