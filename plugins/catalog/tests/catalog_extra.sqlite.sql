-- Added to the SQLite sample for the catalog tests: a foreign key over two
-- columns, and a table whose name holds a quote character.
CREATE TABLE line_heads (
  order_id  BIGINT   NOT NULL,
  line_no   SMALLINT NOT NULL,
  PRIMARY KEY (order_id, line_no)
);

CREATE TABLE line_notes (
  order_id  BIGINT   NOT NULL,
  line_no   SMALLINT NOT NULL,
  note      VARCHAR(40),
  FOREIGN KEY (order_id, line_no) REFERENCES line_heads (order_id, line_no) ON DELETE CASCADE
);

CREATE TABLE "odd""name" (a INTEGER NOT NULL, b VARCHAR(5));
