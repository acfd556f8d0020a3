#!/usr/bin/env bash
# Shows that scripts/check_shape.sh fails where it should: runs it on small made-up trees.
set -uo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_shape.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# expect PASS|FAIL CHECK TREE: runs the check on the tree and compares the outcome.
expect() {
  local want=$1 name=$2 tree=$3 got=PASS
  bash "$check" "$name" "$tree" >"$work/out" 2>&1 || got=FAIL
  if [ "$got" != "$want" ]; then
    echo "$name on $(basename "$tree"): expected $want, got $got" >&2
    sed 's/^/    /' "$work/out" >&2
    status=1
  fi
}
lines() { mkdir -p "$(dirname "$2")"; yes '// line' | head -n "$1" >"$2"; }
tree() { rm -rf "$work/$1"; mkdir -p "$work/$1/scripts" "$work/$1/repair" "$work/$1/tests/repair"; : >"$work/$1/repair/CMakeLists.txt"; echo "$work/$1"; }

# Window size.
t=$(tree size-ok)
lines 800 "$t/repair/reception_window.cpp"
lines 900 "$t/repair/reception_store.cpp"
lines 900 "$t/tests/repair/reception_window.cpp"
mkdir -p "$t/build/repair"; lines 900 "$t/build/repair/moc_reception_window.cpp"
expect PASS window-size "$t"
lines 801 "$t/repair/settings_fee_item.cpp"
expect FAIL window-size "$t"

t=$(tree size-listed)
lines 900 "$t/repair/closing_window.cpp"
echo "repair/closing_window.cpp 900" >"$t/scripts/shape_ratchet_window_size.txt"
expect PASS window-size "$t"
lines 901 "$t/repair/closing_window.cpp"
expect FAIL window-size "$t"
lines 850 "$t/repair/closing_window.cpp"
expect PASS window-size "$t"
lines 700 "$t/repair/closing_window.cpp"
expect FAIL window-size "$t"

# Handler calls.
t=$(tree calls)
cat >"$t/repair/order_window.h" <<'H'
class OrderWindow : public Form {
public:
    void saveRecord();
    void showOrder(int id);
signals:
    void saved();
};
H
cat >"$t/repair/order_window.cpp" <<'C'
OrderWindow::OrderWindow()
{
    connect(saveButton, &QPushButton::clicked, this, [this] { saveRecord(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(store, &Store::changed,
            this, &OrderWindow::saved);
    connect(list, &OrderList::picked, this, [this, id] { showOrder(id); });
}
C
cat >"$t/tests/repair/order_test.cpp" <<'C'
    w->showOrder(3);
    w->Unload();
    // w->saveRecord() would not see an unwired button
    ui::press(w->saveButton);
C
expect PASS handler-calls "$t"
echo '    w->saveRecord();' >>"$t/tests/repair/order_test.cpp"
expect FAIL handler-calls "$t"

t=$(tree calls-qt)
printf 'class QuestionnaireWindow : public Form {
    void saveAnswers();
    void hide();
};
' >"$t/repair/questionnaire_window.h"
cat >"$t/repair/questionnaire_window.cpp" <<'C'
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(saveButton, &QPushButton::clicked, this, &QuestionnaireWindow::saveAnswers);
C
echo '    w->hide();' >"$t/tests/repair/questionnaire_test.cpp"
expect PASS handler-calls "$t"
echo '    w->saveAnswers();' >>"$t/tests/repair/questionnaire_test.cpp"
expect FAIL handler-calls "$t"

t=$(tree calls-listed)
printf '    f->Command2_Click();\n    f->Grid1_DblClick();\n' >"$t/tests/repair/export_test.cpp"
echo "tests/repair/export_test.cpp 2" >"$t/scripts/shape_ratchet_handler_calls.txt"
expect PASS handler-calls "$t"
echo '    f->Command2_Click();' >>"$t/tests/repair/export_test.cpp"
expect FAIL handler-calls "$t"
echo '    ui::press(f->exportButton);' >"$t/tests/repair/export_test.cpp"
expect FAIL handler-calls "$t"

exit $status
