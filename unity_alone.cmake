# Files compiled on their own rather than in their folder's batch (see CMakeLists.txt): each
# defines a name that another file of its batch defines too.
set(VELTRANE_UNITY_ALONE
    equipment/equipment_card.cpp
    equipment/equipment_contractor_panel.cpp
    equipment/monitored_item_panel.cpp
    projects/approval/approval_store.cpp
    projects/confirmation/confirmation_sheet.cpp
    projects/settings/settings_channel_accounts.cpp
    projects/settings/settings_channels.cpp
    projects/settings/settings_inspection.cpp
    projects/transactions/transaction_other_records_panel.cpp
    projects/transactions/transaction_store.cpp
    repair/reception/reception_window.cpp
    repair/settings/settings_fee_item.cpp
    repair/settings/settings_item_categories.cpp
    repair/settings/settings_item_hours.cpp
    repair/settings/settings_labour_prices.cpp
    repair/settings/settings_material_prices.cpp
    repair/settings/settings_repair_staff.cpp
    tests/documents/drafts/draft_window_test.cpp
    tests/projects/long_texts_test.cpp
    tests/repair/closing/closing_rules_test.cpp
    tests/repair/followup/questionnaire_window_test.cpp
    tests/services/print_output_test.cpp
    tests/widgets/money_box_test.cpp
)
