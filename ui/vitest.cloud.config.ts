import { defineConfig } from 'vitest/config';

// Contract tests of the local cloud service through the pinned client library, in Node: each
// file starts its own PostgreSQL cluster and service (tests/cloud/service.mts).
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/cloud/**/*.test.mts'],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
