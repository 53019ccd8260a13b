-- The "orders" sample database for PostgreSQL: the same tables, keys,
-- foreign-key rules, unique index, view and rows as the SQLite script, with
-- PostgreSQL's large-object types (bytea, text) and a stored function with
-- input and output parameters.
CREATE TABLE customers (
  customer_id   INTEGER       NOT NULL PRIMARY KEY,
  name          VARCHAR(60)   NOT NULL,
  email         VARCHAR(80),
  country       CHAR(2)       NOT NULL,
  phone         CHAR(16),
  credit_limit  DECIMAL(10,2),
  birth_date    DATE,
  created_at    TIMESTAMP     NOT NULL,
  notes         TEXT
);

CREATE UNIQUE INDEX customers_email_ux ON customers (email);

CREATE TABLE products (
  product_id    INTEGER       NOT NULL PRIMARY KEY,
  sku           CHAR(8)       NOT NULL,
  name          VARCHAR(80)   NOT NULL,
  unit_price    DECIMAL(9,2)  NOT NULL,
  weight_kg     REAL,
  rating        DOUBLE PRECISION,
  stock         SMALLINT      NOT NULL DEFAULT 0,
  picture       BYTEA,
  description   TEXT
);

CREATE TABLE orders (
  order_id      BIGINT        NOT NULL PRIMARY KEY,
  customer_id   INTEGER       NOT NULL
                REFERENCES customers (customer_id) ON DELETE RESTRICT,
  order_date    DATE          NOT NULL,
  delivery_time TIME,
  shipped_at    TIMESTAMP,
  status        CHAR(1)       NOT NULL DEFAULT 'N',
  discount      DECIMAL(5,2),
  remark        VARCHAR(200)
);

CREATE TABLE order_lines (
  order_id      BIGINT        NOT NULL
                REFERENCES orders (order_id) ON DELETE CASCADE,
  line_no       SMALLINT      NOT NULL,
  product_id    INTEGER       NOT NULL
                REFERENCES products (product_id) ON DELETE RESTRICT ON UPDATE CASCADE,
  quantity      INTEGER       NOT NULL,
  unit_price    DECIMAL(9,2)  NOT NULL,
  PRIMARY KEY (order_id, line_no)
);

CREATE VIEW order_totals AS
  SELECT o.order_id, c.name AS customer_name, o.order_date,
         COUNT(l.line_no) AS line_count,
         SUM(l.quantity * l.unit_price) AS total
    FROM orders o
    JOIN customers c ON c.customer_id = o.customer_id
    LEFT JOIN order_lines l ON l.order_id = o.order_id
   GROUP BY o.order_id, c.name, o.order_date;

-- Sums one order: how many lines it has and what they come to, less the
-- order's discount in percent.
CREATE FUNCTION order_summary(IN p_order_id BIGINT,
                              OUT line_count INTEGER,
                              OUT total DECIMAL(12,2))
LANGUAGE sql STABLE AS $$
  SELECT COUNT(l.line_no)::INTEGER,
         (COALESCE(SUM(l.quantity * l.unit_price), 0)
            * (100 - COALESCE(o.discount, 0)) / 100)::DECIMAL(12,2)
    FROM orders o
    LEFT JOIN order_lines l ON l.order_id = o.order_id
   WHERE o.order_id = p_order_id
   GROUP BY o.discount
$$;

INSERT INTO customers VALUES
  (1, 'Ada Marsh',    'ada@example.org',  'GB', '+44 20 7946 0018', 5000.00, '1985-03-14', '2024-01-05 09:30:00', 'Prefers morning delivery.'),
  (2, 'Bruno Keller', 'bruno@example.org', 'DE', NULL,               1200.50, NULL,         '2024-02-11 14:05:10', NULL),
  (3, 'Chiara Russo', NULL,                'IT', '+39 06 6982 0000', NULL,    '1979-11-02', '2024-03-20 17:45:00', NULL);

INSERT INTO products VALUES
  (10, 'PEN-0001', 'Fountain pen',   24.90, 0.03, 4.5,  120, '\x89504e470d0a1a0a', 'Steel nib, blue ink.'),
  (11, 'NTB-0002', 'Notebook A5',     6.50, 0.25, 4.1,  300, NULL,                 NULL),
  (12, 'DSK-0003', 'Desk lamp',      39.00, 1.40, NULL,  15, NULL,                 'LED, warm white.'),
  (13, 'CLP-0004', 'Paper clips',     1.20, NULL, 3.9,    0, NULL,                 NULL);

INSERT INTO orders VALUES
  (1001, 1, '2024-04-02', '10:00:00', '2024-04-03 08:15:00', 'S', NULL,  'Leave at reception'),
  (1002, 2, '2024-04-05', NULL,       NULL,                  'N', 5.00,  NULL),
  (1003, 1, '2024-04-09', '16:30:00', NULL,                  'N', NULL,  NULL);

INSERT INTO order_lines VALUES
  (1001, 1, 10, 2, 24.90),
  (1001, 2, 11, 5,  6.50),
  (1002, 1, 12, 1, 39.00),
  (1003, 1, 11, 3,  6.50),
  (1003, 2, 13, 10, 1.20);
