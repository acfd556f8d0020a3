#pragma once
// The open project of the panel as the record pages act on it.
#include "projects/transaction_record.h"
#include "projects/transaction_records_store.h"

namespace projects::records {

inline Project projectOf(const transactions::ProjectRecord& r)
{
    return {r.id,       r.number,   r.name,   r.address, r.builder,
            r.category, r.office,   r.dept,   r.started.isValid() ? r.started.toString("yyyy-MM-dd") : QString()};
}

}
