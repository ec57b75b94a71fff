import { defineConfig } from 'vitest/config';

// Contract tests of the local cloud service through the pinned client library, in Node: each
// file starts its own PostgreSQL cluster (in a folder of its own, on a socket there) and service
// (on a free port) (tests/cloud/service.mts), so files may run side by side: one at a time here,
// `--fileParallelism --maxWorkers=N` for N at once (`make test-ui-cloud`).
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/cloud/**/*.test.mts'],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
