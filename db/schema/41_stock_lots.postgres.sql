-- Keeps KC入库单.在库: 1 while one of the receipt's centrally purchased lines holds stock
-- (数量 > 领用). Every write of the lines counts, the stock system's and the closing's alike;
-- the receipt is written only when its flag changes.
-- No line inside a function body ends with ";": the schema is split into statements there.

CREATE FUNCTION kc_receipt_keep_in_stock(receipt VARCHAR) RETURNS void LANGUAGE sql AS $$
  UPDATE KC入库单 SET 在库 = s.flag
  FROM (SELECT CASE WHEN EXISTS (SELECT 1 FROM KC入库单详细 d WHERE d.入库单编号 = receipt AND d.统一采购 = 1 AND d.数量 > d.领用) THEN 1 ELSE 0 END AS flag) s
  WHERE KC入库单.入库单编号 = receipt AND KC入库单.在库 IS DISTINCT FROM s.flag
$$;

CREATE FUNCTION kc_line_keeps_in_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN PERFORM kc_receipt_keep_in_stock(OLD.入库单编号); END IF
  ; IF TG_OP <> 'DELETE' THEN PERFORM kc_receipt_keep_in_stock(NEW.入库单编号); END IF
  ; RETURN NULL
  ; END
$$;

CREATE TRIGGER tr_KC入库单详细_在库 AFTER INSERT OR DELETE OR UPDATE OF 入库单编号, 统一采购, 数量, 领用 ON KC入库单详细
  FOR EACH ROW EXECUTE FUNCTION kc_line_keeps_in_stock();

-- A receipt written after its lines, or renumbered.
CREATE FUNCTION kc_receipt_keeps_in_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM kc_receipt_keep_in_stock(NEW.入库单编号)
  ; RETURN NULL
  ; END
$$;

CREATE TRIGGER tr_KC入库单_在库 AFTER INSERT OR UPDATE OF 入库单编号 ON KC入库单
  FOR EACH ROW EXECUTE FUNCTION kc_receipt_keeps_in_stock();
