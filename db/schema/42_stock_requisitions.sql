-- Look-ups of the closing: the free stock of one material in one warehouse, oldest receipt
-- first, and the open requisitions of a department.
CREATE INDEX ix_KC入库单_仓库_材料 ON KC入库单 (仓库编号, 材料编号, 入库日期);
CREATE INDEX ix_KC领用单_部门 ON KC领用单 (部门编号, 领用日期);
CREATE INDEX ix_KC领用单_流水号 ON KC领用单 (流水号);
CREATE INDEX ix_KC领用单对应清单_编号 ON KC领用单对应清单 (领用单编号);
