export * from './bridge';
export * from './window';
export * from './senders';
export type * from './commands';
export type * from './replies';
export * from './log';
