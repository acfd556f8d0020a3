-- Equipment operation: daily running time slots, monthly running plans (runs of days of one
-- slot), running records (state changes by day and clock time) and the monitoring board's day
-- rows (one lamp state per hour). Equipment is named by 设备.编号 throughout.
CREATE TABLE 设备运行时段设置 (
  ID AUTOID,
  设备 VARCHAR(50) NOT NULL,
  开始时间 VARCHAR(5) NOT NULL,
  结束时间 VARCHAR(5) NOT NULL,
  计划内容 VARCHAR(500) NOT NULL,
  运行控制 VARCHAR(10) NOT NULL
);
CREATE INDEX ix_设备运行时段设置_设备 ON 设备运行时段设置 (设备);

CREATE TABLE 设备运行计划 (
  ID AUTOID,
  设备 VARCHAR(50) NOT NULL,
  年度 INTEGER NOT NULL,
  月份 INTEGER NOT NULL,
  开始日期 INTEGER NOT NULL,
  结束日期 INTEGER NOT NULL,
  时段ID INTEGER NOT NULL
);
-- A run is written once: the same equipment, slot and days cannot be planned twice.
CREATE UNIQUE INDEX ux_设备运行计划_run ON 设备运行计划 (设备, 年度, 月份, 时段ID, 开始日期, 结束日期);

CREATE TABLE 设备运行记录 (
  ID AUTOID,
  设备编号 VARCHAR(50) NOT NULL,
  年 INTEGER NOT NULL,
  月 INTEGER NOT NULL,
  日 INTEGER NOT NULL,
  时间 VARCHAR(5) NOT NULL,
  状态 INTEGER NOT NULL,
  状态说明 VARCHAR(500),
  记录人 VARCHAR(50),
  记录时间 DATETIME
);
CREATE INDEX ix_设备运行记录_day ON 设备运行记录 (设备编号, 年, 月, 日, 时间);

CREATE TABLE 设备监控表 (
  ID AUTOID,
  项目ID INTEGER NOT NULL,
  日期 DATETIME NOT NULL,
  状态00 INTEGER, 状态01 INTEGER, 状态02 INTEGER, 状态03 INTEGER, 状态04 INTEGER, 状态05 INTEGER,
  状态06 INTEGER, 状态07 INTEGER, 状态08 INTEGER, 状态09 INTEGER, 状态10 INTEGER, 状态11 INTEGER,
  状态12 INTEGER, 状态13 INTEGER, 状态14 INTEGER, 状态15 INTEGER, 状态16 INTEGER, 状态17 INTEGER,
  状态18 INTEGER, 状态19 INTEGER, 状态20 INTEGER, 状态21 INTEGER, 状态22 INTEGER, 状态23 INTEGER
);
-- One day row per item and day, also when two boards carry the hours forward at once.
CREATE UNIQUE INDEX ux_设备监控表_day ON 设备监控表 (项目ID, 日期);
