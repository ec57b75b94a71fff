export * from './bridge';
export * from './window';
export * from './senders';
export type * from './commands';
export * from './log';
