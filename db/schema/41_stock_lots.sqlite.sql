-- Keeps KC入库单.在库: 1 while one of the receipt's centrally purchased lines holds stock
-- (数量 > 领用). Every write of the lines counts, the stock system's and the closing's alike;
-- the receipt is written only when its flag changes.

CREATE TRIGGER tr_KC入库单详细_在库_增 AFTER INSERT ON KC入库单详细
BEGIN
  UPDATE KC入库单 SET 在库 = EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用)
  WHERE 入库单编号 = NEW.入库单编号 AND 在库 IS NOT EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用); END;

CREATE TRIGGER tr_KC入库单详细_在库_改 AFTER UPDATE OF 入库单编号, 统一采购, 数量, 领用 ON KC入库单详细
BEGIN
  UPDATE KC入库单 SET 在库 = EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用)
  WHERE 入库单编号 IN (OLD.入库单编号, NEW.入库单编号) AND 在库 IS NOT EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用); END;

CREATE TRIGGER tr_KC入库单详细_在库_删 AFTER DELETE ON KC入库单详细
BEGIN
  UPDATE KC入库单 SET 在库 = EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用)
  WHERE 入库单编号 = OLD.入库单编号 AND 在库 IS NOT EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用); END;

-- A receipt written after its lines, or renumbered.
CREATE TRIGGER tr_KC入库单_在库_增 AFTER INSERT ON KC入库单
BEGIN
  UPDATE KC入库单 SET 在库 = EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用)
  WHERE 入库单编号 = NEW.入库单编号 AND 在库 IS NOT EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用); END;

CREATE TRIGGER tr_KC入库单_在库_改 AFTER UPDATE OF 入库单编号 ON KC入库单
BEGIN
  UPDATE KC入库单 SET 在库 = EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用)
  WHERE 入库单编号 = NEW.入库单编号 AND 在库 IS NOT EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = KC入库单.入库单编号 AND d.统一采购 = 1 AND d.数量 > d.领用); END;
