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

-- Exact numeric declarations, which the SQLite driver reports as text or
-- as a floating type, beside types it reports as text that stay so.
CREATE TABLE declared_numbers (
  price   DECIMAL(9,2),
  whole   DECIMAL(9),
  spaced  decimal ( 7 , 1 ),
  ratio   NUMERIC(12,3),
  amount  DEC(5,2),
  bare    DECIMAL,
  cash    MONEY,
  label   VARCHAR(20)
);
