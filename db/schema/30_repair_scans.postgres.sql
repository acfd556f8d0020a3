-- The order lists read a few thousand rows through their indexes. Once the table is large, the
-- server prices fetching them from the whole table and starts parallel workers, whose start-up
-- takes many times the list's own work: the order table is scanned without them.
ALTER TABLE PG派工单 SET (parallel_workers = 0);
