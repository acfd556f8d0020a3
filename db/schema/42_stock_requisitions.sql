-- Look-ups of the closing: the open requisitions of a department (the free stock of a material
-- in a warehouse is ix_KC入库单_在库).
CREATE INDEX ix_KC领用单_部门 ON KC领用单 (部门编号, 领用日期);
CREATE INDEX ix_KC领用单_流水号 ON KC领用单 (流水号);
CREATE INDEX ix_KC领用单对应清单_编号 ON KC领用单对应清单 (领用单编号);
